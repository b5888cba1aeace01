/*
 * Scans the drawing's rows up from frame 0 for the first with a flagged cell, then down from the
 * last frame for the other end.
 */
#include "viewer/session/selection_range.h"

#include <algorithm>

namespace sonarod::viewer {

namespace {

bool frame_has_selection(const Session& session, int frame) {
  const std::uint8_t* cells = session.drawing[frame];
  return std::any_of(cells, cells + ColumnCount, [](std::uint8_t cell) { return (cell & SelectedFlag) != 0; });
}

}  // namespace

std::optional<FrameRange> selected_frame_range(const Session& session) {
  const int frames = std::clamp(session.recording.frame_count, 0, FrameCapacity);
  int first = 0;
  while (first < frames && !frame_has_selection(session, first)) ++first;
  if (first == frames) return std::nullopt;
  // Needs no lower bound: row `first` holds a selection, so the scan stops there at the latest.
  int last = frames - 1;
  while (!frame_has_selection(session, last)) --last;
  return FrameRange{first, last};
}

}  // namespace sonarod::viewer
