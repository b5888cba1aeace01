// The metre of drafted beats: whether the beat is divided in two or three, and the bar's length and
// phase from where the harmony changes and the bass comes in.
#pragma once

#include <array>
#include <vector>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

// Whether the beats are divided in three rather than two: the onsets at a third and two thirds of
// each beat against those half-way.
bool divided_in_three(const std::vector<float>& onsets, const std::vector<int>& beats);

using Chroma = std::array<double, 12>;

class HarmonyTrack;

// Whether bars of three quarter beats (the first downbeat at beat `phase`) are rather bars of two
// dotted-quarter beats at two thirds of their tempo (6/8 read as 3/4 at 1.5 times its beat): the
// bass comes in half-way through the second beat, where 6/8 has its second beat, far more than on
// the second and third beats, while the onsets of all the rows do not (the bass is a part of its
// own, not a voice moving with the others), or by so much more, and so much more than the sound as
// a whole does, that only a part of its own explains it (chords held over each dotted beat begin
// with the bass).
bool bar_of_three_in_two(const HarmonyTrack& harmony, const std::vector<int>& beats, const std::vector<float>& onsets,
                         int phase);

// The harmony is read from the rows up to C4 (bass and chords), below most melodies.
constexpr int HighestHarmonyColumn = 27;
// The bass lies in the rows up to B2.
constexpr int HighestBassColumn = 14;
constexpr int BassRows = HighestBassColumn - FirstNoteColumn + 1;

// The levels as the bar choice reads them, computed once for the many readings it compares: the
// running sums of the chroma of the harmony rows and the amplitudes of the bass rows.
class HarmonyTrack {
 public:
  HarmonyTrack(const float* level_rows, int row_stride, int frame_count);

  // How far under the recording's loud frames (the 95th percentile of every frame's loudest row)
  // the loudest row of frames first..last lies on average, in dB.
  double quieter_by(int first, int last) const;
  // The chroma of frames first..last (clamped to the levels).
  Chroma between(int first, int last) const;
  // How much the bass rises at `frame`: over the bass rows, how far the loudest amplitude of the
  // frame and the three after it lies above the loudest of the three frames before.
  double bass_rise(int frame) const;

 private:
  int frames_;
  std::vector<Chroma> sums_;  // sums_[f]: the chroma of frames 0..f-1
  std::vector<std::array<double, BassRows>> bass_;
  std::vector<float> loudest_;  // every frame's loudest note row, dB
  float loud_ = 0;
};

// One less the cosine of two chromas; 0 when either is empty.
double change_between(const Chroma& a, const Chroma& b);

struct BarChoice {
  int beats_per_bar = 4;
  int phase = 0;        // index of the first beat that is a downbeat
  double contrast = 0;  // how much the downbeats' mean accent exceeds the other beats'
};

// The bar length and phase whose downbeats have the largest change of harmony (and onset and rise
// of the bass) over the other beats. Of quarter beats, four a bar is the usual bar and two must
// clearly lead; of dotted-quarter beats two a bar (6/8) is, and four (12/8) must clearly lead.
// With `only_length` only bars of that length are compared.
BarChoice choose_bar(const HarmonyTrack& harmony, const std::vector<int>& beats, const std::vector<float>& onsets,
                     bool compound, int only_length = 0);

}  // namespace sonarod::viewer
