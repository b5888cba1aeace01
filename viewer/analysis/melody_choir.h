// What the melody draft does only for a choir's notes. A choir's top voice swells slowly and
// flickers, and where another voice starts its note more quickly, or moves to a new chord tone under
// a held note, it outweighs the top voice for a moment: the path visits that voice for a few frames.
// Such a piece is shorter than any sung note's swell, and it also stops the top voice's next note
// from reaching back to its own onset.
#pragma once

#include <vector>

#include "viewer/session/draft_note.h"

namespace sonarod::viewer {

// How a choir's glimpses of other voices are told from its notes.
struct ChoirGlimpses {
  // A piece shorter than this (a fifth of a second) that touches no piece of its own note is
  // another voice heard for a moment: it is dropped. 0: none dropped.
  int min_frames = 10;
  // A piece shorter than this between two pieces of one note, touching both and at least
  // join_below semitones under them (the nearest chord tone below, not a step of the tune), is a
  // lower voice moving under a held note: the two pieces become one. 0: none joined.
  int join_frames = 20;
  int join_below = 3;
};

// Whether the rise of a choir's note centred on frame `rise` (from `rise` − 1 to `rise` + 1 of
// `strength`, a callable giving the note's strength in dB at a frame) falls back, before frame
// `until` where the path reaches the note, by more than `share` of the rise below its top. A
// choir's note swells and then holds; a rise that is undone was a flicker of the note before, or
// another voice's attack leaking into the note's rows, and lies before the note's onset.
template <class Strength>
bool choir_rise_falls_back(const Strength& strength, int rise, int until, float share) {
  if (share <= 0.0f) return false;
  const float top = strength(rise + 1);
  const float floor = top - share * (top - strength(rise - 1));
  for (int f = rise + 2; f <= until; ++f)
    if (strength(f) < floor) return true;
  return false;
}

// Drops and joins, in `pieces` (in time order, as the path's runs were split), what `glimpses`
// takes for other voices heard for a moment.
void drop_choir_glimpses(std::vector<DraftNote>& pieces, const ChoirGlimpses& glimpses);

}  // namespace sonarod::viewer
