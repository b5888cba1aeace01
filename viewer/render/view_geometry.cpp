/*
 * Works out window sizes, row heights and scroll speeds by plain arithmetic on the arguments,
 * keeping no state.
 */
#include "viewer/render/view_geometry.h"

#include <algorithm>
#include <cmath>

#include "viewer/session/session.h"

namespace sonarod::viewer {

WindowLayout window_layout(int row_height_px, int requested_window_width) {
  WindowLayout layout;
  const int width = std::max(requested_window_width, MinWindowWidth);
  layout.position_slider_visible = width >= PositionSliderMinWidth;
  // Rounding down cannot go below 600, itself a multiple of 4; 703 gives 700 and a graph 692 wide.
  layout.window_width = width / 4 * 4;
  layout.window_height = NoteCount * row_height_px + 146;
  layout.graph_width = layout.window_width - WindowFrameWidth;
  layout.graph_height = NoteCount * row_height_px + 29;
  layout.column_height = NoteCount * row_height_px;
  return layout;
}

int start_row_height_px(int screen_height) {
  // A screen 1080 high gives 940 / 74 − 1 = 11.
  return std::clamp((screen_height - 140) / 74 - 1, MinRowHeightPx, MaxRowHeightPx);
}

bool row_height_item_enabled(int n, int start_width) {
  // A start height of 7 enables the items up to 8.
  return n == MinRowHeightPx || start_width >= n - 1;
}

int clamp_row_height_px(int value) {
  return std::clamp(value, MinRowHeightPx, MaxRowHeightPx);
}

int nearest_frame_pixels(int value) {
  if (value <= 1) return 1;
  if (value <= 3) return 2;
  return 4;
}

int next_frame_pixels(int frame_pixels) {
  return frame_pixels * 2 > 4 ? 1 : frame_pixels * 2;
}

const char* scroll_caption(int frame_pixels) {
  switch (frame_pixels) {
    case 2:
      return "100 pixel/s";
    case 4:
      return "200 pixel/s";
    default:
      return "50 pixel/s";
  }
}

int first_frame_keeping_play_line(int play_frame, int first_frame, int old_pixels, int new_pixels,
                                  int frame_count) {
  // For play frame 300 and first frame 100, going from 2 to 4 pixels keeps 200 × 2 / 4 = 100
  // frames left of the line, so the view starts at 200. new_pixels must not be 0.
  const double kept = static_cast<double>(play_frame - first_frame) * old_pixels / new_pixels;
  const long first = play_frame - std::lrint(kept);
  // Near the start the clamp wins, and the line then changes its x.
  return static_cast<int>(std::clamp<long>(first, 0, frame_count));
}

}  // namespace sonarod::viewer
