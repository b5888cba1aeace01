// The notation choices of the score: the key estimated from the notes, the spelling of a pitch in
// that key, and the written values (with dots) that make up a duration.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace sonarod::converter {

struct Key {
  int tonic = 0;  // pitch class 0..11, 0 = C
  bool minor = false;
  // The key signature: sharps (> 0) or flats (< 0), −6..6.
  int fifths() const;

  friend bool operator==(const Key&, const Key&) = default;
};

// The key of the notes, from how long each pitch class sounds (`durations[0]` for C, ...): among
// the keys whose scale leaves the least time outside it (within 5 % of all the time; a minor key's
// scale has its leading note), the one whose Temperley profile correlates best with the durations.
// C major when nothing sounds; among equal correlations the first in the order C major, C minor,
// C♯ major, ...
Key estimate_key(const std::array<double, 12>& durations);

struct SpelledPitch {
  char step = 'C';  // 'A'..'G'
  int alter = 0;    // −1 flat, 0, 1 sharp
  int octave = 4;   // scientific: MIDI note 60 is C4

  friend bool operator==(const SpelledPitch&, const SpelledPitch&) = default;
};

// MIDI note `note` spelled in `key`: the key's own notes as its scale names them, every other note
// as the name nearest the key on the line of fifths (F♯, C♯, E♭, B♭ in C major); the one pitch
// equally near both ways is sharp in a minor key (its leading note) and flat in a major key.
SpelledPitch spell(int note, Key key);

// One written value: a plain value of 2^k thirty-seconds, or with a dot (one and a half times it).
struct NoteValue {
  int units = 0;  // length in thirty-seconds: 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48
  std::string_view type() const;  // MusicXML's name of the plain value: "32nd" .. "whole"
  bool dotted() const;

  friend bool operator==(const NoteValue&, const NoteValue&) = default;
};

// The values, in order, that write `length` thirty-seconds starting `position` thirty-seconds after
// the start of the bar (or of a triplet group): each the longest that fits in what is left and
// starts on a multiple of half its plain value, so a value never hides the beat it starts off.
// Lengths ≤ 0 give none.
std::vector<NoteValue> note_values(int position, int length);

}  // namespace sonarod::converter
