// The lead's rhythm as a cue for the beat's division: where the lead's notes begin against the beats,
// and how long they last. Bowed and sung notes begin softly, and the onsets summed over all rows may
// not show how the beat is divided; the melody draft finds those notes one by one.
#pragma once

#include <vector>

#include "viewer/session/draft_note.h"

namespace sonarod::viewer {

// The share of the lead's weight that begins on the beats (frames, ascending), each beat divided in
// `division` parts and each note counting with its length in those parts (at most six: a long note
// tends to begin on a strong beat), against an even spread over the parts: 1 when the notes begin
// as often between the beats as on them, `division` when every note begins on a beat. Notes outside
// the beats are left out.
double lead_on_beats(const std::vector<DraftNote>& notes, const std::vector<int>& beats, int division);

// The lead's notes as an onset strength of `frame_count` frames: around each note's first frame (one
// frame either side) its length against the notes' median length, at most four times.
std::vector<float> lead_onset_strength(const std::vector<DraftNote>& notes, int frame_count);

// How the lead's notes fit dotted beats against quarter beats: the beats are found on the lead's
// onset strength alone, at the local period (quarter beats) and at 1.5 times it (the dotted beats
// of the same quavers), and each is scored with lead_on_beats (the dotted beats in three parts, the
// quarter beats in two).
struct LeadDivision {
  double on_dotted = 0;
  double on_quarters = 0;
  int notes = 0;
  // How far the dotted beats' score lies above an even spread, against its spread for so many notes
  // (it shrinks as one over the square root of the notes' count).
  double dotted_evidence() const;
};
LeadDivision lead_division(const std::vector<DraftNote>& notes, const std::vector<float>& periods,
                           const std::vector<int>& anchors, float tightness);

class HarmonyTrack;

// How well bars of `length` beats whose downbeats are the beats phase, phase + length, ... explain
// where the harmony changes between the lead's notes: the mean change of the harmony rows' chroma
// from one note to the next where a downbeat lies between their onsets, less that where none does.
// Voices that move with the lead change chord at the first note begun in a new bar, however long
// the note before it was held over the bar line.
double lead_bar_contrast(const HarmonyTrack& harmony, const std::vector<DraftNote>& notes,
                         const std::vector<int>& beats, int length, int phase);

// Whether the group's voices move with the lead: the harmony changes at the beats over which the
// lead holds a note at most half as much as at those where it begins one (near 0 where the voices
// move with the lead, about 1 over an accompaniment whose chords change on the beats whatever the
// lead does).
bool voices_move_with_lead(const HarmonyTrack& harmony, const std::vector<DraftNote>& lead,
                           const std::vector<int>& beats);

}  // namespace sonarod::viewer
