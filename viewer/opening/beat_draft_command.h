// The beat draft command: the beats and the metre drafted from the levels and written into the
// drawing as rhythm lines.
#pragma once

#include "viewer/analysis/beat_draft.h"
#include "viewer/session/selection_range.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

struct BeatDraftResult {
  int lines_written = 0;  // new lines; the user's lines are kept and not counted
  BeatDraft draft;        // the lines written or kept, in frames of the recording; the metre; the tempo range
};

// Drafts the beats of `range` and writes a line of colour code `colour_code` on every drafted
// beat that holds no line yet, within the range (over the whole recording a line the music needs
// before its first or after its last frame goes on that frame). The lines of that colour already in the range are the user's taps:
// the drafted beats pass through them. Lines of other colours stay as they are. When lines were
// drafted, the drawing keeps the metre (`Session::drawing_metre`: the signature, one line a beat,
// `colour_code` as the rhythm colour), which the MIDI export and sdw2mid take as their start choice.
BeatDraftResult draft_beats_into_drawing(Session& session, int colour_code, FrameRange range,
                                         const BeatDraftSettings& settings = {});

// The drawing metre of a beat draft's metre drawn in `colour_code`: one line a beat.
common::DrawingMetre drawing_metre_of(const Metre& metre, int colour_code);

}  // namespace sonarod::viewer
