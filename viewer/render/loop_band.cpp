#include "viewer/render/loop_band.h"

#include <algorithm>

namespace sonarod::viewer {

void draw_loop_band(const Session& session, Bitmap24& graph, int strip_top) {
  const PlaybackLoop& loop = session.loop;
  if (loop.first < 0) return;
  const int fp = std::max(session.view.frame_pixels, 1);
  const int top = strip_top + 1;
  const auto x_of = [&](int frame) { return (frame - session.view.first_frame) * fp; };
  // A alone: a mark one frame wide; A and B: the band between them.
  const int left = std::max(x_of(loop.first), 0);
  const int right = std::min(loop.active() ? x_of(loop.end) : x_of(loop.first) + fp, graph.width());
  for (int y = top; y < top + LoopBandHeight && y < graph.height(); ++y) {
    if (right > left) graph.fill_span(left, y, right - left, LoopBandColour);
  }
}

}  // namespace sonarod::viewer
