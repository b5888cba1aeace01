// The outline of a drag on the retained picture: where it is drawn, its dashes, and that removing it
// brings back exactly what the graph showed, the play line included.
#include "viewer/render/selection_rectangle.h"

#include "tests/viewer/render/render_fixture.h"

namespace sonarod::viewer::test {
namespace {

constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

// Every test starts from a graph of 400 frames drawn with no play line (play_line_frame is -1),
// and the damage that first drawing reported has already been taken.
class SelectionRectangleOutline : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    session.recording.frame_count = 400;
    session.playback = PlaybackState::Ready;
    canvas.play_line_frame = -1;
    write_graph(session, canvas, {});
    take_screen_damage(canvas);
  }
};

TEST_F(SelectionRectangleOutline, OutlineRunsAlongTheFourEdgesDashedOrSolid) {
  struct Case {
    SelectionRectangle band;
    bool dashed;
  };
  const Case cases[] = {
      {{20, 60, 30, 50}, true},   // dragged right and down
      {{60, 20, 50, 30}, true},   // dragged left and up
      {{60, 20, 40, 43}, false},  // the pen's one-row outline
  };
  for (const Case& c : cases) {
    write_graph(session, canvas, {});
    // The outline is drawn into canvas.screen itself, so the picture has to be copied first; the
    // copy tells what the pixels off the edges must still show.
    const Bitmap24 before = canvas.screen;
    const ScreenRect r = draw_selection_outline(canvas, c.band, c.dashed);
    const int left = std::min(c.band.x1, c.band.x2), right = std::max(c.band.x1, c.band.x2);
    const int top = std::min(c.band.y1, c.band.y2), bottom = std::max(c.band.y1, c.band.y2);
    EXPECT_EQ(r.x, left);
    EXPECT_EQ(r.y, top);
    // Both corners belong to the outline, hence the + 1: x from 20 to 60 is 41 pixels wide, y from
    // 30 to 50 is 21 high.
    EXPECT_EQ(r.width, right - left + 1);
    EXPECT_EQ(r.height, bottom - top + 1);
    // The two extra pixels on each side catch an outline that spills past the rectangle.
    for (int y = top - 2; y <= bottom + 2; ++y) {
      for (int x = left - 2; x <= right + 2; ++x) {
        const bool on_edge = (x >= left && x <= right && (y == top || y == bottom)) ||
                             (y >= top && y <= bottom && (x == left || x == right));
        // Bit 2 of x + y makes dashes of four pixels. On the top edge at y = 30, x = 20 and 21
        // give 50 and 51, which are white; x = 22 to 25 give 52 to 55, which are black; 56 is
        // white again.
        const Rgb expected = !on_edge ? before.pixel(x, y) : c.dashed && ((x + y) & 4) ? Black : White;
        ASSERT_EQ(canvas.screen.pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST_F(SelectionRectangleOutline, ErasingRestoresTheGraphAndThePlayLine) {
  session.playback = PlaybackState::Paused;
  GraphInputs paused;
  // Frames last 20 ms, so 800 ms is frame 40.
  paused.media_position_ms = [] { return 40 * 20; };
  write_graph(session, canvas, paused);  // the play line at frame 40 (x = 40)
  ASSERT_EQ(canvas.play_line_frame, 40);
  const Bitmap24 shown = canvas.screen;
  // The band spans x = 10 to 70, so its top and bottom edges both cross the play line.
  const SelectionRectangle band{10, 70, 20, 90};
  draw_selection_outline(canvas, band, true);
  // Here x + y is 60, a black dash over the play line. Without this check the comparison after
  // erasing could pass although nothing had been drawn.
  ASSERT_NE(canvas.screen.pixel(40, 20), shown.pixel(40, 20));
  const ScreenRect r = erase_selection_outline(session, canvas, band);
  // The restored area reaches one pixel beyond the band on each side: 9 to 71 is 63 wide, 19 to 91
  // is 73 high.
  EXPECT_EQ(r.x, 9);
  EXPECT_EQ(r.y, 19);
  EXPECT_EQ(r.width, 63);
  EXPECT_EQ(r.height, 73);
  for (int y = 0; y < canvas.screen.height(); ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(canvas.screen.pixel(x, y), shown.pixel(x, y)) << x << "," << y;
}

TEST_F(SelectionRectangleOutline, PixelsOutsideThePictureAreLeftOut) {
  // Only the band's first three columns and first two rows lie in the picture; the returned
  // rectangles must stop at its right and lower edges.
  const SelectionRectangle band{canvas.graph.width() - 3, canvas.graph.width() + 10,
                                canvas.graph.height() - 2, canvas.graph.height() + 5};
  const ScreenRect drawn = draw_selection_outline(canvas, band, false);
  EXPECT_EQ(drawn.x + drawn.width, canvas.graph.width());
  EXPECT_EQ(drawn.y + drawn.height, canvas.graph.height());
  const ScreenRect erased = erase_selection_outline(session, canvas, band);
  EXPECT_EQ(erased.x + erased.width, canvas.graph.width());
  EXPECT_EQ(canvas.screen.pixel(canvas.graph.width() - 1, canvas.graph.height() - 1),
            canvas.graph.pixel(canvas.graph.width() - 1, canvas.graph.height() - 1));
}

}  // namespace
}  // namespace sonarod::viewer::test
