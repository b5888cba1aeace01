// The lead's rhythm as a cue for the metre: where the lead's notes begin on the grid of the drafted
// beats, and how long they last. Bowed and sung notes begin softly, and the onsets summed over all
// rows may not show how the beat is divided; the melody draft finds those notes one by one.
#pragma once

#include <vector>

#include "viewer/session/draft_note.h"

namespace sonarod::viewer {

// How the lead's notes group the halves of quarter beats (their quavers). Each note counts with its
// length in quavers (at most six): a long note tends to begin on a strong beat.
struct QuaverGrouping {
  // The largest share of the lead's weight on one of the three classes of quavers counted in threes,
  // and on one of the two counted in twos, each against an even spread (1: no grouping; 3 and 2 at
  // most): a rhythm of dotted-beat cells puts most of its weight on every third quaver.
  double threes = 0;
  double twos = 0;
  // The quaver (0, 1 or 2, counted from the first beat) that begins the groups of three.
  int phase = 0;
  // The notes counted.
  int notes = 0;
};

// The grouping of the lead's notes on the quavers of `beats` (frames, ascending, each beat two
// quavers). Notes outside the beats are left out.
QuaverGrouping lead_quaver_grouping(const std::vector<DraftNote>& notes, const std::vector<int>& beats);

}  // namespace sonarod::viewer
