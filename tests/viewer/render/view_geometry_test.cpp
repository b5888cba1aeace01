/*
 * Checks the arithmetic that turns settings into sizes: window and graph measures from the row
 * height and the requested width, the row height a screen starts with, the scroll speed steps, and
 * the first frame after a speed change. The functions are called with plain numbers and need no
 * window or session. Most tests run a table of inputs with the results worked out beforehand, and
 * print the input when a row fails.
 */
#include "viewer/render/view_geometry.h"

#include <gtest/gtest.h>

#include <memory>

namespace sonarod::viewer {
namespace {

// Requests under 600, even negative ones, give 600. The others here drop to a multiple of four:
// 703 becomes 700 and 699 becomes 696. The slider shows at 700 but not at 696. The graph is
// narrower than the window by the row height, here 8.
TEST(ViewGeometry, WindowWidthRules) {
  const struct {
    int requested, width;
    bool slider;
  } cases[] = {{590, 600, false}, {703, 700, true}, {699, 696, false}, {804, 804, true}, {-5, 600, false}};
  for (const auto& c : cases) {
    const WindowLayout layout = window_layout(8, c.requested);
    EXPECT_EQ(layout.window_width, c.width) << c.requested;
    EXPECT_EQ(layout.graph_width, c.width - 8) << c.requested;
    EXPECT_EQ(layout.position_slider_visible, c.slider) << c.requested;
  }
}

// The 74 note rows grow with the row height while the rest stays fixed: 74 × 8 = 592, plus 146
// gives the window's 738 and plus 29 the graph's 621.
TEST(ViewGeometry, HeightsFollowTheRowHeight) {
  const struct { int lw, window, graph; } cases[] = {{4, 442, 325}, {8, 738, 621}, {12, 1034, 917}};
  for (const auto& c : cases) {
    const WindowLayout layout = window_layout(c.lw, 804);
    EXPECT_EQ(layout.window_height, c.window);
    EXPECT_EQ(layout.graph_height, c.graph);
    EXPECT_EQ(layout.column_height, 74 * c.lw);
  }
}

// The menu offers heights up to one above the start height, but not above 12: a 768-pixel screen
// starts at 7 and offers 4 to 8.
TEST(ViewGeometry, StartRowHeightAndOfferedItems) {
  const struct {
    int screen, width, highest_item;
  } cases[] = {{768, 7, 8}, {1024, 10, 11}, {1080, 11, 12}, {1200, 12, 12}, {2160, 12, 12}, {480, 4, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(start_row_height_px(c.screen), c.width) << c.screen;
    for (int n = 4; n <= 12; ++n) {
      EXPECT_EQ(row_height_item_enabled(n, start_row_height_px(c.screen)), n <= c.highest_item)
          << c.screen << " " << n;
    }
  }
}

TEST(ViewGeometry, SettingsValuesAreKeptInRange) {
  EXPECT_EQ(clamp_row_height_px(99), 12);
  EXPECT_EQ(clamp_row_height_px(-3), 4);
  EXPECT_EQ(clamp_row_height_px(9), 9);
  // Only 1, 2 and 4 come out. A number between two steps takes the lower one, so 3 gives 2.
  const int speeds[][2] = {{-7, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {1000, 4}};
  for (const auto& s : speeds) EXPECT_EQ(nearest_frame_pixels(s[0]), s[1]) << s[0];
}

TEST(ViewGeometry, ScrollSpeedSteps) {
  EXPECT_EQ(next_frame_pixels(1), 2);
  EXPECT_EQ(next_frame_pixels(2), 4);
  EXPECT_EQ(next_frame_pixels(4), 1);
  // A value outside the cycle 1, 2, 4 starts it again at 1.
  EXPECT_EQ(next_frame_pixels(3), 1);
  // At 20 ms a frame there are 50 frames a second, so the caption is 50 times the pixels per
  // frame.
  EXPECT_STREQ(scroll_caption(1), "50 pixel/s");
  EXPECT_STREQ(scroll_caption(4), "200 pixel/s");
}

TEST(ViewGeometry, SpeedChangeKeepsThePlayLineInPlace) {
  // Play line at x = 300 with 1 pixel per frame; at 2 pixels it is 150 frames from the left edge.
  EXPECT_EQ(first_frame_keeping_play_line(1300, 1000, 1, 2, 5000), 1150);
  // 4 → 1: four times as many frames to the left, but not before the start.
  EXPECT_EQ(first_frame_keeping_play_line(1300, 1200, 4, 1, 5000), 900);
  // The play line is at x = 400, which is 400 frames at 1 pixel; 100 - 400 is negative, so the
  // view starts at 0.
  EXPECT_EQ(first_frame_keeping_play_line(100, 0, 4, 1, 5000), 0);
  // Ties go to the even number: 3 frames × 1/2 = 1.5 → 2.
  EXPECT_EQ(first_frame_keeping_play_line(13, 10, 1, 2, 5000), 11);
  // 890 pixels become 445 frames, and 900 - 445 = 455 is past the 400 frames there are.
  EXPECT_EQ(first_frame_keeping_play_line(900, 10, 1, 2, 400), 400) << "not beyond the end";
}

}  // namespace
}  // namespace sonarod::viewer
