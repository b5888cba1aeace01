#include "converter/core/score_notation.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace sonarod::converter {
namespace {

// Temperley's key profiles: how often each pitch class above the tonic occurs in the major and
// minor pieces of a textbook corpus (Kostka and Payne), so a note outside the key counts far
// against it.
constexpr std::array<double, 12> MajorProfile = {0.748, 0.060, 0.488, 0.082, 0.670, 0.460,
                                                 0.096, 0.715, 0.104, 0.366, 0.057, 0.400};
constexpr std::array<double, 12> MinorProfile = {0.712, 0.084, 0.474, 0.618, 0.049, 0.460,
                                                 0.105, 0.747, 0.404, 0.067, 0.133, 0.330};

// The pitch classes above the tonic that belong to the key: the major scale; the natural minor
// scale with its raised seventh (the leading note).
constexpr std::array<bool, 12> MajorScale = {true, false, true, false, true, true, false, true, false, true, false, true};
constexpr std::array<bool, 12> MinorScale = {true, false, true, true, false, true, false, true, true, false, true, true};

// The share of the sounding time that keys may leave outside their scale and still be candidates
// beside the key that leaves the least: a passing note or two.
constexpr double OutsideAllowance = 0.05;

double correlation(const std::array<double, 12>& durations, const std::array<double, 12>& profile, int tonic) {
  double mean_d = 0;
  double mean_p = 0;
  for (int i = 0; i < 12; ++i) {
    mean_d += durations[std::size_t(i)] / 12;
    mean_p += profile[std::size_t(i)] / 12;
  }
  double cross = 0;
  double square_d = 0;
  double square_p = 0;
  for (int pitch = 0; pitch < 12; ++pitch) {
    const double d = durations[std::size_t(pitch)] - mean_d;
    const double p = profile[std::size_t((pitch - tonic + 12) % 12)] - mean_p;
    cross += d * p;
    square_d += d * d;
    square_p += p * p;
  }
  if (square_d == 0) return 0;
  return cross / std::sqrt(square_d * square_p);
}

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int floor_mod(int a, int b) { return a - b * floor_div(a, b); }

// The name of the note at `position` on the line of fifths (C = 0, G = 1, F = −1, ...).
SpelledPitch name_on_line_of_fifths(int position) {
  SpelledPitch name;
  name.step = "FCGDAEB"[floor_mod(position + 1, 7)];
  name.alter = floor_div(position + 1, 7);
  return name;
}

}  // namespace

int Key::fifths() const {
  // Of the two names of a black-key tonic, the one with fewer accidentals; F♯ major and E♭ minor
  // where both have six.
  static constexpr std::array<int, 12> MajorFifths = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
  static constexpr std::array<int, 12> MinorFifths = {-3, 4, -1, -6, 1, -4, 3, -2, 5, 0, -5, 2};
  return (minor ? MinorFifths : MajorFifths)[std::size_t(tonic % 12)];
}

Key estimate_key(const std::array<double, 12>& durations) {
  double total = 0;
  for (const double d : durations) total += d;
  // The time outside each key's scale, index 2 × tonic + minor.
  std::array<double, 24> outside{};
  double least_outside = total;
  for (int tonic = 0; tonic < 12; ++tonic) {
    for (const bool minor : {false, true}) {
      double time = 0;
      for (int pitch = 0; pitch < 12; ++pitch) {
        if (!(minor ? MinorScale : MajorScale)[std::size_t((pitch - tonic + 12) % 12)]) time += durations[std::size_t(pitch)];
      }
      outside[std::size_t(2 * tonic + minor)] = time;
      least_outside = std::min(least_outside, time);
    }
  }
  Key best;
  double best_correlation = -std::numeric_limits<double>::infinity();
  for (int tonic = 0; tonic < 12; ++tonic) {
    for (const bool minor : {false, true}) {
      if (outside[std::size_t(2 * tonic + minor)] > least_outside + OutsideAllowance * total) continue;
      const double r = correlation(durations, minor ? MinorProfile : MajorProfile, tonic);
      if (r > best_correlation) {
        best_correlation = r;
        best = Key{tonic, minor};
      }
    }
  }
  return best;
}

SpelledPitch spell(int note, Key key) {
  // The key's scale covers fifths − 1 .. fifths + 5 on the line of fifths; its middle is fifths + 2.
  const int centre = key.fifths() + 2;
  const int pitch_class = floor_mod(note, 12);
  const int nearest = floor_mod(7 * pitch_class, 12);  // a position of this pitch class, 0..11
  int chosen = 0;
  int chosen_distance = std::numeric_limits<int>::max();
  for (const int position : {nearest - 12, nearest, nearest + 12}) {
    if (std::abs(name_on_line_of_fifths(position).alter) > 1) continue;
    const int distance = std::abs(position - centre);
    const bool tie_won = distance == chosen_distance && (key.minor ? position > chosen : position < chosen);
    if (distance < chosen_distance || tie_won) {
      chosen = position;
      chosen_distance = distance;
    }
  }
  SpelledPitch pitch = name_on_line_of_fifths(chosen);
  pitch.octave = floor_div(note - pitch.alter, 12) - 1;
  return pitch;
}

std::string_view NoteValue::type() const {
  switch (dotted() ? units * 2 / 3 : units) {
    case 1: return "32nd";
    case 2: return "16th";
    case 4: return "eighth";
    case 8: return "quarter";
    case 16: return "half";
    case 32: return "whole";
  }
  return "";
}

bool NoteValue::dotted() const { return units == 3 || units == 6 || units == 12 || units == 24 || units == 48; }

std::vector<NoteValue> note_values(int position, int length) {
  static constexpr std::array<int, 11> Values = {48, 32, 24, 16, 12, 8, 6, 4, 3, 2, 1};
  std::vector<NoteValue> values;
  while (length > 0) {
    for (const int units : Values) {
      const NoteValue value{units};
      const int plain = value.dotted() ? units * 2 / 3 : units;
      const int alignment = plain > 1 ? plain / 2 : 1;
      if (units <= length && position % alignment == 0) {
        values.push_back(value);
        position += units;
        length -= units;
        break;
      }
    }
  }
  return values;
}

}  // namespace sonarod::converter
