// The accompaniment heard as the lead stops. Where the lead's note ends and a rest follows, the
// path often goes on for a moment to a chord or bass note beneath it (a synthesiser lead over a
// band: G3 for 0.2-0.4 s after an E4), before the rest's silence wins. Such a piece starts where
// the lead's note ends, lies well under it, is short, is followed by a rest, and sounds far weaker
// than the note it follows did; the lead's own short low note at the end of a phrase (a slide
// down, a drop of a fifth) sounds about as strong as the note before it.
#pragma once

#include <vector>

#include "viewer/analysis/melody_rest_bridge.h"
#include "viewer/session/draft_note.h"

namespace sonarod::viewer {

struct RestTail {
  // A piece of fewer than max_frames frames, starting at most 2 frames after the piece before it
  // ends, at least min_below semitones under it, followed by at least rest_frames frames where
  // nothing is drafted (or by the end), whose mean strength lies weaker_db or more under the mean
  // strength of the last 10 frames of the piece before it, is dropped. max_frames 0: none is.
  int max_frames = 22;
  int min_below = 7;
  int rest_frames = 10;
  float weaker_db = 6.0f;
};

// Drops from `pieces` (in time order, not overlapping) the accompaniment's pieces as `tail` says;
// `strength` gives a span's strength frame by frame (its note index: the piece's column less
// FirstNoteColumn).
void drop_rest_tails(std::vector<DraftNote>& pieces, const RestTail& tail, const SpanStrength& strength);

}  // namespace sonarod::viewer
