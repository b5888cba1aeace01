/*
 * Draws a drag outline straight into the screen picture and removes it by copying pixels back from
 * the graph picture, which the outline never enters. Both functions return the rectangle they
 * touched and leave canvas.damage unchanged. Erasing needs the same corners the outline was drawn
 * with, so it has to come before the band moves.
 */
#include "viewer/render/selection_rectangle.h"

#include <algorithm>

#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

int sign(int v) {
  return (v > 0) - (v < 0);
}

// Every pixel from (xa, ya) towards (xb, yb) on an axis-parallel edge, the end point left out.
template <typename Plot>
void edge(int xa, int ya, int xb, int yb, Plot plot) {
  // One of dx and dy must be 0, since on a slanted edge the loop could step past the end point and
  // not stop. An edge of no length plots nothing.
  const int dx = sign(xb - xa);
  const int dy = sign(yb - ya);
  for (int x = xa, y = ya; x != xb || y != yb; x += dx, y += dy) plot(x, y);
}

// The part of [x, x + width) × [y, y + height) inside the screen picture.
ScreenRect clipped(const GraphCanvas& canvas, int left, int top, int right, int bottom) {
  // right and bottom are inclusive here, hence the + 1 in the size: 3..5 is 3 pixels wide.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, canvas.screen.width() - 1);
  bottom = std::min(bottom, canvas.screen.height() - 1);
  if (right < left || bottom < top) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

ScreenRect draw_selection_outline(GraphCanvas& canvas, const SelectionRectangle& b, bool dashed) {
  auto plot = [&canvas, dashed](int x, int y) {
    if (!canvas.screen.contains(x, y)) return;
    canvas.screen.set_pixel(x, y, dashed && ((x + y) & 4) != 0 ? Black : White);
  };
  edge(b.x1, b.y1, b.x2, b.y1, plot);
  edge(b.x2, b.y1, b.x2, b.y2, plot);
  edge(b.x2, b.y2, b.x1, b.y2, plot);
  edge(b.x1, b.y2, b.x1, b.y1, plot);
  return clipped(canvas, std::min(b.x1, b.x2), std::min(b.y1, b.y2), std::max(b.x1, b.x2),
                 std::max(b.y1, b.y2));
}

ScreenRect erase_selection_outline(const Session& session, GraphCanvas& canvas, const SelectionRectangle& b) {
  const int left = std::min(b.x1, b.x2);
  const int right = std::max(b.x1, b.x2);
  const int top = std::min(b.y1, b.y2);
  const int bottom = std::max(b.y1, b.y2);
  const ScreenRect outer = clipped(canvas, left - 1, top - 1, right + 1, bottom + 1);
  // The graph is read at screen coordinates below, so both pictures must have the same size.
  if (outer.empty() || canvas.graph.width() != canvas.screen.width() ||
      canvas.graph.height() != canvas.screen.height()) {
    return {};
  }
  // The −1 matches no x in the loop, because clipping keeps outer.x at 0 or more.
  const int play_x = canvas.play_line_frame >= 0
                         ? (canvas.play_line_frame - session.view.first_frame) * session.view.frame_pixels
                         : -1;
  for (int y = outer.y; y < outer.y + outer.height; ++y) {
    const bool inner_row = y > top && y < bottom;
    for (int x = outer.x; x < outer.x + outer.width; ++x) {
      if (inner_row && x > left && x < right) {
        // The loop's ++x then lands on the right edge: with left = 10 and right = 20, x goes from
        // 11 to 19 and on to 20.
        x = right - 1;  // the inside, shrunk by one pixel, keeps what it shows
        continue;
      }
      if (x == play_x && y < canvas.play_line.height()) {
        canvas.screen.set_pixel(x, y, canvas.play_line.pixel(0, y));
      } else {
        canvas.screen.set_pixel(x, y, canvas.graph.pixel(x, y));
      }
    }
  }
  return outer;
}

}  // namespace sonarod::viewer
