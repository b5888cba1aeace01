// The melody draft command: the melody drafted from the levels and written into the drawing.
#pragma once

#include <functional>

#include "viewer/analysis/melody_draft.h"
#include "viewer/session/selection_range.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// Runs `job` to its end, perhaps on another thread while the caller's window stays responsive.
using JobRunner = std::function<void(const std::function<void()>& job)>;

// Drafts the melody from the levels of `range` at the recording's own tuning (levels_at_own_tuning)
// and writes it as pen marks of colour code
// `colour_code` around the user's marks (write_draft_marks). Returns the number of notes written.
// The estimate and analysis at the recording's own tuning, which read the recording's file and
// write only the recording's tuning and levels of their own, run through `run_analysis` (empty:
// at once); the draft and the marks follow on the calling thread.
int draft_into_drawing(Session& session, int colour_code, FrameRange range,
                       const DraftSettings& settings = {}, const JobRunner& run_analysis = {});

}  // namespace sonarod::viewer
