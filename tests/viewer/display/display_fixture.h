// A graph of a chosen size over the reset model, with the standard colour tables, for the tests of
// the rendering core.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "viewer/analysis/model.h"
#include "viewer/display/color_scale.h"
#include "viewer/display/draw_tool_state.h"
#include "viewer/display/graph_rendering.h"

namespace sonarod::viewer::test {

class GraphFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FileStateResetHooks = {};
    reset_file_state();
    std::memset(ClickedNotes, 0, sizeof ClickedNotes);
    DrawTool = {};
    build_draw_palette();
    build_color_tables(false, ColorBitmap);
    FontBitmap.resize(0, 0);
    ColorBitmap.resize(0, 0);
    PlayLineFrame = 0;
    RubberBandActive = false;
    set_view(792, 4, 1);
    take_screen_damage();
  }
  void TearDown() override { reset_file_state(); }

  // Sizes the bitmaps as the window's layout does for graph width `width` and row height `lw`.
  static void set_view(int width, int lw, int fp) {
    LineWidth = lw;
    FramePixels = fp;
    GraphBitmap.resize(width, NoteCount * lw + LegendLines);
    for (Bitmap24* b : {&PlayLineBitmap, &ColumnBitmap, &LineColumnBitmap}) b->resize(1, NoteCount * lw);
    init_line_bitmaps();
  }

  // A glyph picture whose cells for row height `lw` paint the key colour on pixels 0..7, mix on
  // pixel 8 (mask 0x0F) and keep the graph on pixels 9..15; every other cell keeps the graph.
  static Bitmap24 test_font(int lw) {
    Bitmap24 font(MinFontBitmapWidth, MinFontBitmapHeight);
    font.fill(grey(255));
    for (int y = 0; y < MinFontBitmapHeight; ++y) {
      const int x0 = (12 - lw) * GlyphCellWidth;
      font.fill_span(x0, y, 8, grey(0));
      font.set_pixel(x0 + 8, y, grey(0x0F));
    }
    return font;
  }

  GraphInputs in;
};

}  // namespace sonarod::viewer::test
