// The levels the melody draft works on: those of the recording's own tuning. Levels made at a
// reference pitch far from the recording's tuning spread every note over two rows, which the
// draft would read as two notes or none; so when the levels on screen were made more than
// DraftTuningToleranceCents from the recording's estimated tuning, the draft analyses the
// recording at its own reference into levels of its own first.
#pragma once

#include <memory>

#include "viewer/analysis/frame_analysis.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr double DraftTuningToleranceCents = 5.0;

// The levels of `recording` at its own tuning. Estimates the tuning first when it is not known
// (and the recording's path is). Returns the recording's own levels when they were made within
// the tolerance of that tuning, when no tuning was found, or when the analysis at it fails;
// otherwise analyses the frames `span` of the recording at its own reference into `own` (made
// when null) and returns its levels, normalised as the shown ones are (only the note columns from
// span.first_column up: the draft asks for those it can use, see lowest_useful_column).
const FrameTable<float>& levels_at_own_tuning(Recording& recording, std::unique_ptr<Recording>& own,
                                              FrameSpan span = {});

}  // namespace sonarod::viewer
