/*
 * Paints the level display and keeps the screen picture current. write_graph rebuilds canvas.graph
 * from the session and copies it to canvas.screen; write_line then moves the play line on the
 * screen picture alone, and restore_column repaints the column it leaves. play_line_frame holds
 * the frame to repair, or −1 for none. init_line_bitmaps must run before the line is moved,
 * because restore_column does not draw the row separators itself. Changed areas gather in
 * canvas.damage until take_screen_damage hands them over.
 */
#include "viewer/render/graph_rendering.h"

#include <algorithm>
#include <cstring>

#include "viewer/render/color_scale.h"
#include "viewer/render/drawing_colours.h"
#include "viewer/render/loop_band.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

namespace {

// Grows the damage to the smallest rectangle around old and new: columns 1 pixel wide at x 10 and
// x 40 give x 10 with width 31.
void add_damage(GraphCanvas& canvas, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (canvas.damage.empty()) {
    canvas.damage = {x, y, width, height};
    return;
  }
  // Right and bottom are worked out first, because they need the old x and y.
  const int right = std::max(canvas.damage.x + canvas.damage.width, x + width);
  const int bottom = std::max(canvas.damage.y + canvas.damage.height, y + height);
  canvas.damage.x = std::min(canvas.damage.x, x);
  canvas.damage.y = std::min(canvas.damage.y, y);
  canvas.damage.width = right - canvas.damage.x;
  canvas.damage.height = bottom - canvas.damage.y;
}

// Frames beyond the matrices hold no data: no level, no drawing.
float level_at(const Session& session, int frame, int column) {
  return frame >= 0 && frame < FrameCapacity ? session.recording.levels[frame][column] : ResetLevel;
}
std::uint8_t code_at(const Session& session, int frame, int column) {
  return frame >= 0 && frame < FrameCapacity ? session.drawing[frame][column] : 0;
}

int pitch_class_of_row(int row) {
  // Rows count downwards from a C: row 0 gives 84 % 12 = 0, row 1 gives 11, the B below it. Row 73
  // still gives a positive number, 11.
  return (84 - row) % 12;
}

// Frame columns that fill the graph's width; none for a pixel width other than 1, 2 or 4.
int frame_columns(const Session& session, int width) {
  // Rounds down: 1001 pixels at 2 per frame make 500 columns, and the last pixel gets no level.
  return session.view.frame_pixels == 1 || session.view.frame_pixels == 2 || session.view.frame_pixels == 4
             ? width / session.view.frame_pixels
             : 0;
}

// Rows that fit into a picture of `height` lines (all 74 once the window is laid out).
int note_rows(const Session& session, int height) {
  // One line of each row is its separator, so a height below 2 leaves no room for levels; the test
  // also prevents a division by zero.
  return session.view.row_height_px >= 2 ? std::min(NoteCount, height / session.view.row_height_px) : 0;
}

Rgb key_colour(const Session& session, int row) {
  if (session.midi.clicked_notes[column_of_graph_row(row)]) return {240, 96, 96};
  switch (pitch_class_of_row(row)) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
      return BlackKeyGrey;
    default:
      return WhiteKeyGrey;
  }
}

bool strips_drawable(const Session& session, const GraphCanvas& canvas) {
  // glyph_mask depends on this check: a height above 12 would give it a negative column offset.
  return usable_font_bitmap(canvas.glyphs) && session.view.row_height_px >= 4 &&
         session.view.row_height_px <= 12;
}

// The mask of glyph pixel i on cell line l of the glyph cell of `row`: only its blue byte counts.
std::uint8_t glyph_mask(const Session& session, const GraphCanvas& canvas, int row, int l, int i) {
  // The glyph picture has one column of cells per row height, with height 12 leftmost, and one row
  // of cells per pitch class, with C on top.
  const int x = (12 - session.view.row_height_px) * GlyphCellWidth + i;
  const int y = GlyphCellHeight * pitch_class_of_row(row) + l;
  return canvas.glyphs.row(y)[3 * x];
}

// Mask 0 paints the key colour, 255 keeps what lies below; other masks mix bit by bit.
void combine(std::uint8_t* pixel, Rgb key, std::uint8_t m) {
  const std::uint8_t keep = m;
  const std::uint8_t paint = static_cast<std::uint8_t>(~m);
  // Bits set in the mask keep the pixel, the others take the key: pixel 0x5A, key 0xF0 and mask
  // 0x0F give 0x0A | 0xF0 = 0xFA.
  pixel[0] = static_cast<std::uint8_t>((pixel[0] & keep) | (key.blue & paint));
  pixel[1] = static_cast<std::uint8_t>((pixel[1] & keep) | (key.green & paint));
  pixel[2] = static_cast<std::uint8_t>((pixel[2] & keep) | (key.red & paint));
}

// Guards the page flip against flipping again from inside its own redraw.
bool flipping = false;

}  // namespace

bool usable_font_bitmap(const Bitmap24& picture) {
  return picture.width() >= MinFontBitmapWidth && picture.height() >= MinFontBitmapHeight;
}

// Layers are painted from the bottom up: legend, levels, border lines, pen marks, coloured lines,
// note strips, loop band. A later layer covers an earlier one, so the order of the calls decides
// what stays visible.
void write_graph(Session& session, GraphCanvas& canvas, const GraphInputs& in) {
  const MappingParameters m = mapping_parameters(in.sensitivity, in.colour_adjustment);
  const int w = canvas.graph.width();
  const int lw = session.view.row_height_px;
  const int fp = session.view.frame_pixels;
  canvas.graph.fill(Rgb{});
  draw_legend(canvas.graph, canvas.level_colours, m, in.grouping, canvas.class_colours);

  const int rows = note_rows(session, canvas.graph.height());
  const int frames = frame_columns(session, w);
  for (int r = 0; r < rows; ++r) {
    const int y0 = r * lw;
    const int c = column_of_graph_row(r);
    const int p = pitch_class_of_row(r);
    const std::uint8_t* red = canvas.level_colours.red[p];
    const std::uint8_t* green = canvas.level_colours.green[p];
    const std::uint8_t* blue = canvas.level_colours.blue[p];
    std::uint8_t* line = canvas.graph.row(y0);
    for (int j = 0; j < frames; ++j) {
      // A frame outside the matrices gets the colour of ResetLevel, so the view may reach past
      // either end of the data.
      const int index = level_index(level_at(session, session.view.first_frame + j, c), m);
      std::uint8_t* px = line + 3 * j * fp;
      for (int k = 0; k < fp; ++k, px += 3) {
        px[0] = blue[index];
        px[1] = green[index];
        px[2] = red[index];
      }
    }
    for (int l = 1; l < lw - 1; ++l)
      std::memcpy(canvas.graph.row(y0 + l), line, 3 * static_cast<std::size_t>(w));
    canvas.graph.fill_span(0, y0 + lw - 1, w, r % 12 == 0 ? OctaveGrey : SeparatorGrey);
  }

  for (int y = 0; y < rows * lw; ++y) {
    for (const int x : {BorderInset, w - BorderInset}) {
      if (canvas.graph.contains(x, y)) canvas.graph.set_pixel(x, y, PlayLineGrey);
    }
  }
  if (session.tool_switches.pen_show) draw_pen_marks(session, canvas);
  if (session.tool_switches.line_show) draw_color_lines(session, canvas);
  if (in.strips_enabled) draw_note_scale(session, canvas, in);
  draw_loop_band(session, canvas.graph, rows * lw);

  // The play line is drawn on this copy only, so canvas.graph stays free of it.
  canvas.screen = canvas.graph;
  add_damage(canvas, 0, 0, canvas.screen.width(), canvas.screen.height());
  // The copy has wiped any play line, so a paused session gets it back here. If its frame is out
  // of view, write_line turns the page and calls write_graph once more.
  if (session.playback == PlaybackState::Paused && in.media_position_ms)
    write_line(session, canvas, frame_of_position(in.media_position_ms()), in);
}

void draw_pen_marks(const Session& session, GraphCanvas& canvas) {
  const int lw = session.view.row_height_px;
  const int fp = session.view.frame_pixels;
  const int rows = note_rows(session, canvas.graph.height());
  const int frames = frame_columns(session, canvas.graph.width());
  for (int j = 0; j < frames; ++j) {
    const int f = session.view.first_frame + j;
    // The matrix is indexed directly below, so frames outside it must be left out here.
    if (f < 0 || f >= FrameCapacity) continue;
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t code = session.drawing[f][column_of_graph_row(r)];
      if (code == 0) continue;
      const Rgb colour = drawing_palette().colour(code);
      // Stops one line short of the row height to keep the separator visible.
      for (int l = 0; l < lw - 1; ++l) canvas.graph.fill_span(j * fp, r * lw + l, fp, colour);
    }
  }
}

void draw_color_lines(const Session& session, GraphCanvas& canvas) {
  const int frames = frame_columns(session, canvas.graph.width());
  for (int j = 0; j < frames; ++j) {
    // Column 0 of the drawing matrix holds the code of a line across the whole height at that
    // frame, not a mark on one note.
    const std::uint8_t code = code_at(session, session.view.first_frame + j, 0);
    if (code == 0) continue;
    canvas.line_column_scratch.fill(drawing_palette().colour(code));
    canvas.graph.draw(canvas.line_column_scratch, j * session.view.frame_pixels, 0);
  }
}

void draw_note_scale(const Session& session, GraphCanvas& canvas, const GraphInputs& in) {
  if (!strips_drawable(session, canvas)) return;
  const int lw = session.view.row_height_px;
  const int w = canvas.graph.width();
  const int rows = note_rows(session, canvas.graph.height());
  for (int r = 0; r < rows; ++r) {
    const Rgb key = key_colour(session, r);
    for (int l = 0; l < lw - 1; ++l) {
      std::uint8_t* line = canvas.graph.row(r * lw + l);
      for (int i = 0; i < StripWidth; ++i) {
        // One mask serves both strips. It is mixed with what the graph already shows, so the
        // strips must come after the levels and marks.
        const std::uint8_t mask = glyph_mask(session, canvas, r, l, i);
        const int left = LeftStripX + i;
        const int right = w - RightStripInset + i;
        // Each side is checked by itself, so a narrow graph loses only the pixels that do not fit.
        if (in.show_left && left < w) combine(line + 3 * left, key, mask);
        if (in.show_right && right >= 0 && right < w) combine(line + 3 * right, key, mask);
      }
    }
  }
}

void write_line(Session& session, GraphCanvas& canvas, int frame, const GraphInputs& in) {
  const int fp = session.view.frame_pixels;
  const int x = (frame - session.view.first_frame) * fp;
  // The page turns BorderInset pixels before the right edge, at the right border line.
  if (x < 0 || x >= canvas.graph.width() - BorderInset) {
    // A further flip inside the redraw could recurse without end, and a frame width of 0 would
    // divide by zero below; the line is then left out.
    if (flipping || fp <= 0) {
      canvas.play_line_frame = -1;
      return;
    }
    canvas.selection_rectangle_active = false;
    // Places the frame at the left border line, rounded to whole frames. Near the start
    // first_frame stays at 0 and the line stands further left.
    session.view.first_frame = std::max(0, frame - BorderInset / fp);
    // Cleared before the redraw: when paused, the redraw draws the line and records its frame, so
    // that the next step repairs that column instead of leaving the line behind.
    canvas.play_line_frame = -1;
    flipping = true;
    // Unless playback is paused this draws no line; the next call of write_line does.
    write_graph(session, canvas, in);
    flipping = false;
    return;
  }
  // The old column is repaired before the new line is drawn; the other way round, a repeated call
  // for the same frame would erase the line. With play_line_frame at −1 and first_frame not
  // negative, x is negative there and nothing is repainted.
  restore_column(session, canvas, canvas.play_line_frame, in);
  if (session.tool_switches.line_show && code_at(session, frame, 0) != 0) {
    canvas.play_line_frame = -1;  // the coloured line stays visible
    return;
  }
  canvas.screen.draw(canvas.play_line, x, 0);
  add_damage(canvas, x, 0, 1, canvas.play_line.height());
  canvas.play_line_frame = frame;
}

void restore_column(const Session& session, GraphCanvas& canvas, int frame, const GraphInputs& in) {
  const int lw = session.view.row_height_px;
  const int x = (frame - session.view.first_frame) * session.view.frame_pixels;
  // At BorderInset the border line has the same grey as the play line, so there is nothing to
  // repair.
  if (x < 0 || x >= canvas.graph.width() || x == BorderInset) return;
  const MappingParameters m = mapping_parameters(in.sensitivity, in.colour_adjustment);
  const int rows = note_rows(session, canvas.column_scratch.height());
  for (int r = 0; r < rows; ++r) {
    const int c = column_of_graph_row(r);
    // The column is recomputed from the session, so the choice must match write_graph: a pen mark
    // hides the level, and code 0 lets it show.
    const std::uint8_t code = session.tool_switches.pen_show ? code_at(session, frame, c) : 0;
    const Rgb colour = code != 0 ? drawing_palette().colour(code)
                                 : canvas.level_colours.colour(pitch_class_of_row(r),
                                                               level_index(level_at(session, frame, c), m));
    // The separator line is skipped and keeps the grey set by init_line_bitmaps.
    for (int l = 0; l < lw - 1; ++l) canvas.column_scratch.set_pixel(0, r * lw + l, colour);
  }
  // The strip goes on after the level colours, because combine mixes with the pixels below it.
  if (in.strips_enabled && in.show_left && x >= LeftStripX && x < LeftStripX + StripWidth &&
      strips_drawable(session, canvas)) {
    for (int r = 0; r < rows; ++r) {
      const Rgb key = key_colour(session, r);
      for (int l = 0; l < lw - 1; ++l)
        combine(canvas.column_scratch.row(r * lw + l), key,
                glyph_mask(session, canvas, r, l, x - LeftStripX));
    }
  }
  canvas.screen.draw(canvas.column_scratch, x, 0);
  add_damage(canvas, x, 0, 1, canvas.column_scratch.height());
}

void init_line_bitmaps(const Session& session, GraphCanvas& canvas) {
  canvas.play_line.fill(PlayLineGrey);
  const int rows = note_rows(session, canvas.column_scratch.height());
  for (int r = 0; r < rows; ++r) {
    canvas.column_scratch.set_pixel(0, (r + 1) * session.view.row_height_px - 1,
                                    r % 12 == 0 ? OctaveGrey : SeparatorGrey);
  }
}

ScreenRect take_screen_damage(GraphCanvas& canvas) {
  const ScreenRect taken = canvas.damage;
  // Emptied so that the next call reports only what changed since this one.
  canvas.damage = {};
  return taken;
}

}  // namespace sonarod::viewer
