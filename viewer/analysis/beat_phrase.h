// The lead's phrases as a cue for the bar's length: a phrase, from its first note to the end of its
// last, fills whole bars, wherever in the bar it begins and however long the rest before the next.
#pragma once

#include <vector>

#include "viewer/analysis/beat_metre.h"
#include "viewer/session/draft_note.h"

namespace sonarod::viewer {

// One phrase of the lead: a run of notes between rests, from its first note's onset to its last
// note's end, as places on the beats (see place_on_beats).
struct LeadPhrase {
  double first = 0;
  double end = 0;
  double beats() const { return end - first; }
};

// The place of `frame` on the beats (frames, ascending, at least two): i at beats[i], in
// proportion between two beats, and beyond the first and last beat at the gap next to it.
double place_on_beats(const std::vector<int>& beats, double frame);

// The lead's notes (in time order) cut into phrases where the silence from one note's end to the
// next one's onset lasts at least `rest_beats` beats.
std::vector<LeadPhrase> lead_phrases(const std::vector<DraftNote>& notes, const std::vector<int>& beats,
                                     double rest_beats);

// The share of the phrases of at least `shortest` beats whose length lies within `slack` beats of a
// whole number (one or more) of bars of `length` beats; 0 without such phrases.
double phrases_in_bars(const std::vector<LeadPhrase>& phrases, int length, double shortest, double slack);

class HarmonyTrack;

// The bar of drafted beats as the lead's phrases tell its length: where the phrases fit bars of
// three and not those of the usual length (four quarter beats, two dotted ones), or the other way
// round, by a clear margin and over enough phrases, against a bar of the other kind, the bar takes
// that length, its phase where the harmony changes from one of the lead's notes to the next
// (lead_bar_contrast); where they confirm `bar`'s length and `voices_move_with_lead` (the harmony
// changes with the lead's notes, not on the beats whatever the lead does, as an accompaniment's
// does), it takes that phase; otherwise `bar` as it is. Bars of two quarter beats or four dotted
// ones are left as they are: their phrases fit the usual bar as well.
BarChoice bar_of_the_phrases(const HarmonyTrack& harmony, const std::vector<DraftNote>& lead,
                             const std::vector<int>& beats, bool compound, const BarChoice& bar,
                             bool voices_move_with_lead);

// Where most of the lead's phrases fill whole bars of `length` beats but one (neither the first nor
// the last) lasts a beat more or a beat less than one or two bars, the beat path put a beat too many
// into it or lost one, and every bar after it is out of step: the beats inside that phrase, from the
// one at its onset to the first after its end, are spaced evenly again, one fewer or one more. The
// number of phrases so mended.
int mend_phrase_beats(const std::vector<DraftNote>& lead, std::vector<int>& beats, int length);

}  // namespace sonarod::viewer
