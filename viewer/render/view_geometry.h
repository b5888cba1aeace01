// View geometry: the window and bitmap sizes that follow from the note-row height and
// the window's width, the row heights offered at start, and the scroll speed (pixels per frame).
#pragma once

namespace sonarod::viewer {

inline constexpr int MinRowHeightPx = 4;
inline constexpr int MaxRowHeightPx = 12;
inline constexpr int MinWindowWidth = 600;
inline constexpr int PositionSliderMinWidth = 700;  // the position slider is shown from this window width on
// The window's outer width exceeds the graph's width by its two 4-pixel borders.
inline constexpr int WindowFrameWidth = 8;

// Sizes for a row height and a requested outer window width.
struct WindowLayout {
  int window_width = 0;                  // at least 600, a multiple of 4
  int window_height = 0;                 // 74 × LW + 146
  int graph_width = 0;                   // the graph picture: window width − 8
  int graph_height = 0;                  // 74 × LW + 29
  int column_height = 0;                 // PlayLineBitmap, ColumnBitmap, LineColumnBitmap: 1 × 74 × LW
  bool position_slider_visible = false;  // decided on the width before rounding down
};
WindowLayout window_layout(int row_height_px, int requested_window_width);

// The row height chosen at start from the screen height: (height − 140) div 74 − 1, at most 12;
// kept at 4 or more so that small screens still get a drawable graph.
int start_row_height_px(int screen_height);
// Whether the line width item "n" (4..12) is enabled, given the start row height.
bool row_height_item_enabled(int n, int start_width);

// A row height from the settings file, clamped into 4..12.
int clamp_row_height_px(int value);
// A scroll speed from the settings file: the nearest of 1, 2 and 4 (3 gives 2).
int nearest_frame_pixels(int value);
// The scroll button's step: 1 → 2 → 4 → 1.
int next_frame_pixels(int frame_pixels);
// The scroll button's caption: "50 pixel/s", "100 pixel/s", "200 pixel/s".
const char* scroll_caption(int frame_pixels);

// The first frame after a change of scroll speed while playing or paused, keeping the play line's
// frame `play_frame` at about the same x: f − round((f − first) × old / new), ties to even,
// clamped to 0..frame_count.
int first_frame_keeping_play_line(int play_frame, int first_frame, int old_pixels, int new_pixels,
                                  int frame_count);

}  // namespace sonarod::viewer
