/*
 * Draws the levels into GraphBitmap, a row for each note and FramePixels columns for each frame,
 * and copies the result to ScreenImage, the one picture that carries the play line. write_graph
 * redraws everything; write_line repairs the line's old column and draws the new one, and calls
 * write_graph when the line leaves the page. FirstFrame and PlayLineFrame together locate the old
 * column. Changed areas gather in one rectangle until take_screen_damage collects it.
 * init_line_bitmaps has to run before the first line is moved.
 */
#include "viewer/display/graph_rendering.h"

#include <algorithm>
#include <cstring>

#include "viewer/analysis/model.h"
#include "viewer/display/color_scale.h"
#include "viewer/display/draw_tool_state.h"

namespace sonarod::viewer {

Bitmap24 GraphBitmap;
Bitmap24 PlayLineBitmap;
Bitmap24 ColumnBitmap;
Bitmap24 FontBitmap;
Bitmap24 LineColumnBitmap;
Bitmap24 ColorBitmap;
Bitmap24 ScreenImage;
int PlayLineFrame = 0;
bool RubberBandActive = false;

namespace {

ScreenRect damage;

// Grows the damage to the box around old and new: columns 100 and 103, each one pixel wide, become
// x 100 with width 4.
void add_damage(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (damage.empty()) {
    damage = {x, y, width, height};
    return;
  }
  // The far edges are computed first, because they need the old x and y that the next lines
  // overwrite.
  const int right = std::max(damage.x + damage.width, x + width);
  const int bottom = std::max(damage.y + damage.height, y + height);
  damage.x = std::min(damage.x, x);
  damage.y = std::min(damage.y, y);
  damage.width = right - damage.x;
  damage.height = bottom - damage.y;
}

// Frames beyond the matrices hold no data: no level, no drawing.
float level_at(int frame, int column) {
  return frame >= 0 && frame < FrameCapacity ? LevelMatrix[frame][column] : ResetLevel;
}
std::uint8_t code_at(int frame, int column) {
  return frame >= 0 && frame < FrameCapacity ? DrawLayer[frame][column] : 0;
}

// Row 0 counts as note 84, a C, and each row below is a semitone lower: row 2 gives 82 % 12 = 10,
// a black key.
int pitch_class_of_row(int row) { return (84 - row) % 12; }

// Frame columns that fill the graph's width; none for a pixel width other than 1, 2 or 4.
int frame_columns(int width) {
  return FramePixels == 1 || FramePixels == 2 || FramePixels == 4 ? width / FramePixels : 0;
}

// Rows that fit into a picture of `height` lines (all 74 once the window is laid out).
int note_rows(int height) { return LineWidth >= 2 ? std::min(NoteCount, height / LineWidth) : 0; }

Rgb key_colour(int row) {
  if (ClickedNotes[column_of_graph_row(row)]) return {240, 96, 96};
  switch (pitch_class_of_row(row)) {
    case 1: case 3: case 6: case 8: case 10:
      return BlackKeyGrey;
    default:
      return WhiteKeyGrey;
  }
}

// The height limits belong to glyph_mask: a LineWidth above 12 would give it a negative column.
bool strips_drawable() { return usable_font_bitmap(FontBitmap) && LineWidth >= 4 && LineWidth <= 12; }

// The mask of glyph pixel i on cell line l of the glyph cell of `row`: only its blue byte counts.
std::uint8_t glyph_mask(int row, int l, int i) {
  // Each row height has its own column of glyph cells: LineWidth 12 uses column 0, LineWidth 8
  // column 4.
  const int x = (12 - LineWidth) * GlyphCellWidth + i;
  const int y = GlyphCellHeight * pitch_class_of_row(row) + l;
  return FontBitmap.row(y)[3 * x];
}

// Mask 0 paints the key colour, 255 keeps what lies below; other masks mix bit by bit.
void combine(std::uint8_t* pixel, Rgb key, std::uint8_t m) {
  const std::uint8_t keep = m;
  const std::uint8_t paint = static_cast<std::uint8_t>(~m);
  // Bytes lie in the order blue, green, red. A mask of 0xF0 keeps the pixel's upper four bits and
  // takes the lower four from the key.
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

// Later layers cover earlier ones: levels, border lines, pen marks, coloured lines, then the note
// strips.
void write_graph(const GraphInputs& in) {
  const MappingParameters m = mapping_parameters(in.sensitivity, in.colour_adjustment);
  const int w = GraphBitmap.width();
  const int lw = LineWidth;
  const int fp = FramePixels;
  GraphBitmap.fill(Rgb{});
  draw_legend(GraphBitmap, m, in.grouping, ColorBitmap);

  const int rows = note_rows(GraphBitmap.height());
  const int frames = frame_columns(w);
  for (int r = 0; r < rows; ++r) {
    const int y0 = r * lw;
    const int c = column_of_graph_row(r);
    const int p = pitch_class_of_row(r);
    const std::uint8_t* red = LevelColorTable.red[p];
    const std::uint8_t* green = LevelColorTable.green[p];
    const std::uint8_t* blue = LevelColorTable.blue[p];
    std::uint8_t* line = GraphBitmap.row(y0);
    for (int j = 0; j < frames; ++j) {
      const int index = level_index(level_at(FirstFrame + j, c), m);
      std::uint8_t* px = line + 3 * j * fp;
      for (int k = 0; k < fp; ++k, px += 3) {
        px[0] = blue[index];
        px[1] = green[index];
        px[2] = red[index];
      }
    }
    for (int l = 1; l < lw - 1; ++l) std::memcpy(GraphBitmap.row(y0 + l), line, 3 * static_cast<std::size_t>(w));
    GraphBitmap.fill_span(0, y0 + lw - 1, w, r % 12 == 0 ? OctaveGrey : SeparatorGrey);
  }

  for (int y = 0; y < rows * lw; ++y) {
    for (const int x : {BorderInset, w - BorderInset}) {
      if (GraphBitmap.contains(x, y)) GraphBitmap.set_pixel(x, y, PlayLineGrey);
    }
  }
  if (DrawTool.PenShowSwitch) draw_pen_marks();
  if (DrawTool.LineShowSwitch) draw_color_lines();
  if (in.strips_enabled) draw_note_scale(in);

  ScreenImage = GraphBitmap;
  add_damage(0, 0, ScreenImage.width(), ScreenImage.height());
  // The copy above has wiped the play line, so in state 3 it is drawn again at the current
  // position.
  if (PlayState == 3 && in.media_position_ms) write_line(frame_of_position(in.media_position_ms()), in);
}

void draw_pen_marks() {
  const int lw = LineWidth;
  const int fp = FramePixels;
  const int rows = note_rows(GraphBitmap.height());
  const int frames = frame_columns(GraphBitmap.width());
  for (int j = 0; j < frames; ++j) {
    const int f = FirstFrame + j;
    if (f < 0 || f >= FrameCapacity) continue;
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t code = DrawLayer[f][column_of_graph_row(r)];
      if (code == 0) continue;
      const Rgb colour = DrawPalette.colour(code);
      // The last line is spared, so separators stay visible through the marks.
      for (int l = 0; l < lw - 1; ++l) GraphBitmap.fill_span(j * fp, r * lw + l, fp, colour);
    }
  }
}

void draw_color_lines() {
  const int frames = frame_columns(GraphBitmap.width());
  for (int j = 0; j < frames; ++j) {
    // Column 0 of a frame's codes holds its vertical line, not a note.
    const std::uint8_t code = code_at(FirstFrame + j, 0);
    if (code == 0) continue;
    LineColumnBitmap.fill(DrawPalette.colour(code));
    GraphBitmap.draw(LineColumnBitmap, j * FramePixels, 0);
  }
}

void draw_note_scale(const GraphInputs& in) {
  if (!strips_drawable()) return;
  const int lw = LineWidth;
  const int w = GraphBitmap.width();
  const int rows = note_rows(GraphBitmap.height());
  for (int r = 0; r < rows; ++r) {
    const Rgb key = key_colour(r);
    for (int l = 0; l < lw - 1; ++l) {
      std::uint8_t* line = GraphBitmap.row(r * lw + l);
      for (int i = 0; i < StripWidth; ++i) {
        const std::uint8_t mask = glyph_mask(r, l, i);
        const int left = LeftStripX + i;
        const int right = w - RightStripInset + i;
        if (in.show_left && left < w) combine(line + 3 * left, key, mask);
        if (in.show_right && right >= 0 && right < w) combine(line + 3 * right, key, mask);
      }
    }
  }
}

void write_line(int frame, const GraphInputs& in) {
  const int fp = FramePixels;
  const int x = (frame - FirstFrame) * fp;
  // With FirstFrame 100 and FramePixels 2, frame 150 lies at x 100. The page ends BorderInset
  // pixels before the right edge.
  if (x < 0 || x >= GraphBitmap.width() - BorderInset) {
    // Inside a flip, write_graph may call back here; giving up ends the recursion. The test of fp
    // protects the division below.
    if (flipping || fp <= 0) {
      PlayLineFrame = -1;
      return;
    }
    RubberBandActive = false;
    // The new page starts early enough to put the line at the left border or just before it, but
    // never before frame 0.
    FirstFrame = std::max(0, frame - BorderInset / fp);
    // Cleared before the redraw: when paused, the redraw draws the line and records its frame, so
    // that the next step repairs that column instead of leaving the line behind.
    PlayLineFrame = -1;
    flipping = true;
    write_graph(in);
    flipping = false;
    return;
  }
  // A PlayLineFrame of -1 gives a negative x on a page starting at frame 0 or later, so nothing is
  // repaired.
  restore_column(PlayLineFrame, in);
  if (DrawTool.LineShowSwitch && code_at(frame, 0) != 0) {
    PlayLineFrame = -1;  // the coloured line stays visible
    return;
  }
  ScreenImage.draw(PlayLineBitmap, x, 0);
  add_damage(x, 0, 1, PlayLineBitmap.height());
  PlayLineFrame = frame;
}

// Rebuilds the single pixel column that the line covered, from the matrices and not from
// GraphBitmap. Coloured lines need no repair, because write_line does not draw over them while
// they are shown.
void restore_column(int frame, const GraphInputs& in) {
  const int lw = LineWidth;
  const int x = (frame - FirstFrame) * FramePixels;
  // The column at BorderInset is the left border, in the play line's own grey, so it is left
  // standing.
  if (x < 0 || x >= GraphBitmap.width() || x == BorderInset) return;
  const MappingParameters m = mapping_parameters(in.sensitivity, in.colour_adjustment);
  const int rows = note_rows(ColumnBitmap.height());
  for (int r = 0; r < rows; ++r) {
    const int c = column_of_graph_row(r);
    const std::uint8_t code = DrawTool.PenShowSwitch ? code_at(frame, c) : 0;
    const Rgb colour = code != 0 ? DrawPalette.colour(code)
                                 : LevelColorTable.colour(pitch_class_of_row(r), level_index(level_at(frame, c), m));
    // The separator pixels are skipped and keep what init_line_bitmaps put there.
    for (int l = 0; l < lw - 1; ++l) ColumnBitmap.set_pixel(0, r * lw + l, colour);
  }
  if (in.strips_enabled && in.show_left && x >= LeftStripX && x < LeftStripX + StripWidth && strips_drawable()) {
    for (int r = 0; r < rows; ++r) {
      const Rgb key = key_colour(r);
      for (int l = 0; l < lw - 1; ++l) combine(ColumnBitmap.row(r * lw + l), key, glyph_mask(r, l, x - LeftStripX));
    }
  }
  ScreenImage.draw(ColumnBitmap, x, 0);
  add_damage(x, 0, 1, ColumnBitmap.height());
}

void init_line_bitmaps() {
  PlayLineBitmap.fill(PlayLineGrey);
  const int rows = note_rows(ColumnBitmap.height());
  for (int r = 0; r < rows; ++r) {
    ColumnBitmap.set_pixel(0, (r + 1) * LineWidth - 1, r % 12 == 0 ? OctaveGrey : SeparatorGrey);
  }
}

// Taking the rectangle empties it, so each change is reported once.
ScreenRect take_screen_damage() {
  const ScreenRect taken = damage;
  damage = {};
  return taken;
}

}  // namespace sonarod::viewer
