// A graph of a chosen size over the reset model, with the standard colour tables, for the tests of
// the rendering core.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "viewer/render/color_scale.h"
#include "viewer/render/drawing_colours.h"
#include "viewer/render/graph_rendering.h"
#include "viewer/session/session.h"

namespace sonarod::viewer::test {

class GraphFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    build_color_tables(canvas.level_colours, false, canvas.class_colours);
    set_view(792, 4, 1);
    take_screen_damage(canvas);
  }

  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
  GraphCanvas canvas;

  // Sizes the bitmaps as the window's layout does for graph width `width` and row height `lw`.
  void set_view(int width, int lw, int fp) {
    session.view.row_height_px = lw;
    session.view.frame_pixels = fp;
    canvas.graph.resize(width, NoteCount * lw + LegendLines);
    for (Bitmap24* b : {&canvas.play_line, &canvas.column_scratch, &canvas.line_column_scratch})
      b->resize(1, NoteCount * lw);
    init_line_bitmaps(session, canvas);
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
