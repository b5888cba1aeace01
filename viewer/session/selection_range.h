// The time range of what is selected in the drawing: the first and the last frame holding a
// selected line or pen mark.
#pragma once

#include <optional>

#include "viewer/session/session.h"

namespace sonarod::viewer {

// Frames first..last, both included.
struct FrameRange {
  int first = 0;
  int last = 0;
  friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

// Within the recording's frames; none when nothing is selected.
std::optional<FrameRange> selected_frame_range(const Session& session);

}  // namespace sonarod::viewer
