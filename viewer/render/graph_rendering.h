// The graph: 74 note rows (C8 at the top, B1 at the bottom) across which time runs from left to
// right, one frame column per 20 ms frame, with note scale strips, border lines and the colour
// legend below the rows.
//
// Everything is composed in the canvas's graph picture. The window shows its screen picture, the
// retained picture of its graph area: write_graph copies the graph into it, and the play line is drawn into
// it (never into the graph) and removed by repairing the one pixel column it covered. The window repaints
// what take_screen_damage reports.
#pragma once

#include <functional>

#include "viewer/render/bitmap24.h"
#include "viewer/render/color_scale.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// Pixels from the left edge of the graph to the left border line, and from the right border line
// to the right edge; the play line runs between them.
inline constexpr int BorderInset = 125;
inline constexpr int LeftStripX = 101;       // the left note scale strip covers x = 101..116
inline constexpr int RightStripInset = 119;  // the right strip covers x = W − 119..W − 104
inline constexpr int StripWidth = 16;
inline constexpr int LegendLines = 29;  // lines under the note rows

// Glyph picture layout: 9 × 12 cells of 16 × 11 pixels; the cell of row height LW and pitch class p
// is at x = (12 − LW) × 16, y = 11 × p.
inline constexpr int GlyphCellWidth = 16;
inline constexpr int GlyphCellHeight = 11;
inline constexpr int MinFontBitmapWidth = 9 * GlyphCellWidth;     // 144
inline constexpr int MinFontBitmapHeight = 12 * GlyphCellHeight;  // 132

// The rectangle of the screen picture changed since the last take_screen_damage (empty when
// nothing changed).
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// The pictures and tables the graph is drawn with; the graph view owns one.
struct GraphCanvas {
  Bitmap24 graph;                // the whole graph
  Bitmap24 play_line;            // 1 × 74·row height: the play line
  Bitmap24 column_scratch;       // 1 × 74·row height: for repairing one pixel column
  Bitmap24 glyphs;               // note-name glyph masks (Sonarofont.bmp)
  Bitmap24 line_column_scratch;  // 1 × 74·row height: for one coloured vertical line
  Bitmap24 class_colours;        // pitch-class colours and legend (Sonarocolor.bmp)
  Bitmap24 screen;               // what the window shows of the graph
  // Frame at which the play line is drawn in `screen`, or −1 when none needs repairing.
  int play_line_frame = 0;
  // A drag on the graph is in progress (the mouse tools set it; a page flip ends it).
  bool selection_rectangle_active = false;
  ColorTables level_colours{};  // levels to colours, by pitch class
  ScreenRect damage;            // changed part of `screen` not yet shown
};

// What the window's controls say at the time of drawing.
struct GraphInputs {
  int sensitivity = 40;         // position of the sensitivity slider, 0..100
  int colour_adjustment = 0;    // position of the colour slider, 0..100
  bool grouping = false;        // grouping colour mode in force (item enabled and ticked)
  bool strips_enabled = false;  // the glyph picture was loaded (the note scale items enabled)
  bool show_left = true;        // the left note scale is ticked
  bool show_right = false;      // the right note scale is ticked
  // Media position in ms, read while paused to draw the play line.
  std::function<int()> media_position_ms;
};

// True when `picture` is large enough to serve as the glyph picture.
bool usable_font_bitmap(const Bitmap24& picture);

// Rebuilds the graph picture from the session and copies it into the screen picture; when paused, then draws
// the play line at the media position.
void write_graph(Session& session, GraphCanvas& canvas, const GraphInputs& in);
// Shows the play line at `frame`, flipping the view a page onward when the frame lies left of the
// view or at or beyond the right border line.
void write_line(Session& session, GraphCanvas& canvas, int frame, const GraphInputs& in);
// Repaints in the screen picture the pixel column at which `frame` begins, from the session. Frames outside
// the view, −1, and the left border line's column are left alone.
void restore_column(const Session& session, GraphCanvas& canvas, int frame, const GraphInputs& in);

// Steps of write_graph, also used by the mouse tools.
void draw_pen_marks(const Session& session, GraphCanvas& canvas);
void draw_color_lines(const Session& session, GraphCanvas& canvas);
void draw_note_scale(const Session& session, GraphCanvas& canvas, const GraphInputs& in);
// Paints PlayLineBitmap grey and the separator pixels of ColumnBitmap.
void init_line_bitmaps(const Session& session, GraphCanvas& canvas);

// The changed rectangle of the screen picture since the last call, and forgets it.
ScreenRect take_screen_damage(GraphCanvas& canvas);

}  // namespace sonarod::viewer
