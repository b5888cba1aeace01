#include "viewer/analysis/beat_metre.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/beat_tracking.h"

namespace sonarod::viewer {
namespace {

// The beat is divided in three when the onsets at its thirds are this many times those half-way
// and on average at least MinThirds (standard deviations of the onset strength).
constexpr double ThirdsOverHalves = 2.0;
constexpr double MinThirds = 0.3;

// A bar of three beats is two dotted ones when the bass's rise half-way through its second beat is
// BassMiddleOverBeats times its mean rise on the second and third beats, and the onsets there are at
// most OnsetsMiddleOverBeats times theirs.
constexpr double BassMiddleOverBeats = 2.5;
constexpr double OnsetsMiddleOverBeats = 0.5;
// Or when the bass's rise there is BassAloneOverBeats times that on the beats, and that ratio is
// BassOverSound times the onsets' (something begins on the beats): the piano's chords held over each
// dotted beat begin with the bass on the fourth quaver, so the onsets there are strong too, but the
// bass comes in there far more than the sound as a whole does. Of the tuning songs only the piano's
// 6/8 so reads (the bass 13 to 18 times, 20 to 30 times the onsets' ratio); the bass's ratio is at
// most 4.2 elsewhere, and a group whose bass moves with the others has both ratios alike.
constexpr double BassAloneOverBeats = 8.0;
constexpr double BassOverSound = 4.0;

}  // namespace

bool divided_in_three(const std::vector<float>& onsets, const std::vector<int>& beats) {
  double thirds = 0, halves = 0;
  int gaps = 0;
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    const float gap = float(beats[i + 1] - beats[i]);
    if (gap < 6) continue;
    thirds +=
        0.5 * (strongest_near(onsets, beats[i] + gap / 3) + strongest_near(onsets, beats[i] + 2 * gap / 3));
    halves += strongest_near(onsets, beats[i] + gap / 2);
    ++gaps;
  }
  return gaps > 0 && thirds > ThirdsOverHalves * halves && thirds > MinThirds * gaps;
}

HarmonyTrack::HarmonyTrack(const float* level_rows, int row_stride, int frame_count)
    : frames_(frame_count), sums_(std::size_t(frame_count) + 1), bass_(std::size_t(frame_count)),
      loudest_(std::size_t(frame_count)) {
  for (int f = 0; f < frame_count; ++f) {
    const float* row = level_rows + std::size_t(f) * row_stride;
    loudest_[std::size_t(f)] = *std::max_element(row + FirstNoteColumn, row + FirstNoteColumn + NoteCount);
    Chroma& sum = sums_[std::size_t(f) + 1];
    sum = sums_[std::size_t(f)];
    for (int c = FirstNoteColumn; c <= HighestHarmonyColumn; ++c)
      sum[std::size_t(midi_note_of_column(c) % 12)] += std::pow(10.0, row[c] / 20.0);
    for (int c = FirstNoteColumn; c <= HighestBassColumn; ++c)
      bass_[std::size_t(f)][std::size_t(c - FirstNoteColumn)] = std::pow(10.0, row[c] / 20.0);
  }
  std::vector<float> sorted = loudest_;
  if (!sorted.empty()) {
    const auto k = std::ptrdiff_t(0.95 * double(sorted.size() - 1));
    std::nth_element(sorted.begin(), sorted.begin() + k, sorted.end());
    loud_ = sorted[std::size_t(k)];
  }
}

double HarmonyTrack::quieter_by(int first, int last) const {
  first = std::max(first, 0);
  last = std::min(last, frames_ - 1);
  if (first > last) return 0;
  double sum = 0;
  for (int f = first; f <= last; ++f) sum += loudest_[std::size_t(f)];
  return loud_ - sum / double(last - first + 1);
}

Chroma HarmonyTrack::between(int first, int last) const {
  first = std::max(first, 0);
  last = std::min(last, frames_ - 1);
  Chroma chroma{};
  if (first > last) return chroma;
  for (std::size_t k = 0; k < 12; ++k) chroma[k] = sums_[std::size_t(last) + 1][k] - sums_[std::size_t(first)][k];
  return chroma;
}

double HarmonyTrack::bass_rise(int frame) const {
  double rise = 0;
  for (std::size_t r = 0; r < std::size_t(BassRows); ++r) {
    double before = 0, after = 0;
    for (int f = std::max(frame - 3, 0); f < frame && f < frames_; ++f) before = std::max(before, bass_[std::size_t(f)][r]);
    for (int f = std::max(frame, 0); f <= frame + 3 && f < frames_; ++f) after = std::max(after, bass_[std::size_t(f)][r]);
    rise += std::max(0.0, after - before);
  }
  return rise;
}

double change_between(const Chroma& a, const Chroma& b) {
  double dot = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < 12; ++i) dot += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
  return aa > 0 && bb > 0 ? 1.0 - dot / std::sqrt(aa * bb) : 0.0;
}

bool bar_of_three_in_two(const HarmonyTrack& harmony, const std::vector<int>& beats, const std::vector<float>& onsets,
                         int phase) {
  double bass_middle = 0, bass_beats = 0, onsets_middle = 0, onsets_beats = 0;
  for (std::size_t d = std::size_t(std::max(phase, 0)); d + 3 < beats.size(); d += 3) {
    const int middle = (beats[d + 1] + beats[d + 2]) / 2;
    bass_middle += harmony.bass_rise(middle);
    bass_beats += 0.5 * (harmony.bass_rise(beats[d + 1]) + harmony.bass_rise(beats[d + 2]));
    onsets_middle += strongest_near(onsets, float(middle));
    onsets_beats += 0.5 * (strongest_near(onsets, float(beats[d + 1])) + strongest_near(onsets, float(beats[d + 2])));
  }
  if (bass_middle <= 0) return false;
  return (bass_middle > BassMiddleOverBeats * bass_beats && onsets_middle <= OnsetsMiddleOverBeats * onsets_beats) ||
         (bass_middle > BassAloneOverBeats * bass_beats && onsets_beats > 0 &&
          bass_middle * onsets_beats >= BassOverSound * bass_beats * onsets_middle);
}

namespace {

// A bar of two quarter beats or four dotted ones is taken only when its contrast leads by this factor.
constexpr double UnusualBarLead = 1.6;
// A beat whose harmony rows sound at less than this share of the beats' median loudness lies in a
// rest: the change of chroma into or out of it counts only as much as that share (the chroma of a
// rest is of the reverberation and noise, not a new chord; a group that rests between its phrases
// would otherwise put an accent on every phrase's first beat).
constexpr double RestShare = 0.3;
// The weight of the bass's rise in a beat's accent, against the harmony's change (0 to 1): the
// bass tends to start on the downbeat. In 3/4 with the bass on the downbeat and the chords on the
// second and third beats, the sound changes most at the second beat, where the chords come in
// over the bass, though the harmony changed at the first.
constexpr double BassWeight = 0.1;

}  // namespace

BarChoice choose_bar(const HarmonyTrack& harmony, const std::vector<int>& beats, const std::vector<float>& onsets,
                     bool compound, int only_length) {
  const std::size_t n = beats.size();
  std::vector<double> accent(n, 0.0), bass(n, 0.0);
  double bass_sum = 0;
  // The harmony rows' loudness in each beat, per frame: a change of chroma into or out of a rest is
  // no change of harmony.
  std::vector<double> loudness(n, 0.0);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Chroma chroma = harmony.between(beats[i], beats[i + 1] - 1);
    for (double c : chroma) loudness[i] += c;
    loudness[i] /= double(std::max(beats[i + 1] - beats[i], 1));
  }
  std::vector<double> sorted(loudness.begin(), loudness.end() - (n > 0 ? 1 : 0));
  std::sort(sorted.begin(), sorted.end());
  const double typical = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const Chroma before = harmony.between(beats[i - 1], beats[i] - 1);
    const Chroma after = harmony.between(beats[i], beats[i + 1] - 1);
    const double quieter = std::min(loudness[i - 1], loudness[i]);
    const double sounding = typical > 0 ? std::min(1.0, quieter / (RestShare * typical)) : 1.0;
    accent[i] = sounding * change_between(before, after) + 0.02 * strongest_near(onsets, float(beats[i]));
    bass[i] = harmony.bass_rise(beats[i]);
    bass_sum += bass[i];
  }
  // The bass's rise counts relative to its mean over the beats.
  if (bass_sum > 0)
    for (std::size_t i = 1; i + 1 < n; ++i) accent[i] += BassWeight * bass[i] * double(n - 2) / bass_sum;
  BarChoice best;
  double best_score = -1.0e9;
  const std::array<int, 3> lengths = compound ? std::array<int, 3>{2, 3, 4} : std::array<int, 3>{4, 3, 2};
  for (int length : lengths) {
    if (only_length != 0 && length != only_length) continue;
    // The unusual bar only when clearly ahead: a bar of four whose harmony changes at half-bar
    // scores nearly as well as a bar of two.
    const double lead = length == lengths.back() ? UnusualBarLead : 1.0;
    for (int phase = 0; phase < length; ++phase) {
      double on = 0, off = 0;
      int on_count = 0, off_count = 0;
      for (std::size_t i = 1; i + 1 < n; ++i) {
        if (int(i) % length == phase)
          on += accent[i], ++on_count;
        else
          off += accent[i], ++off_count;
      }
      if (on_count == 0 || off_count == 0) continue;
      const double score = on / on_count - off / off_count;
      if (score > best_score * lead + 1.0e-9) best_score = score, best = {length, phase};
    }
  }
  best.contrast = best_score;
  return best;
}

}  // namespace sonarod::viewer
