// The melody draft command: the melody drafted from the levels and written into the drawing.
#pragma once

#include "viewer/analysis/melody_draft.h"
#include "viewer/session/selection_range.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// Drafts the melody from the levels of `range` at the recording's own tuning (levels_at_own_tuning)
// and writes it as pen marks of colour code
// `colour_code` around the user's marks (write_draft_marks). Returns the number of notes written.
int draft_into_drawing(Session& session, int colour_code, FrameRange range,
                       const DraftSettings& settings = {});

}  // namespace sonarod::viewer
