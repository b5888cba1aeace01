#include "viewer/analysis/beat_draft.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "viewer/analysis/beat_tracking.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

// Frames a note may sound before the line that should precede it: the levels of the first note
// rise a little before its onset (the analysis windows are centred).
constexpr int FirstNoteSlack = 4;

// The beat is divided in three when the onsets at its thirds are this many times those half-way
// and on average at least MinThirds (standard deviations of the onset strength).
constexpr double ThirdsOverHalves = 2.0;
constexpr double MinThirds = 0.3;

float strongest_near(const std::vector<float>& onsets, float position) {
  const int centre = int(std::lround(position));
  float best = 0;
  for (int f = centre - 1; f <= centre + 1; ++f)
    if (f >= 0 && f < int(onsets.size())) best = std::max(best, onsets[std::size_t(f)]);
  return best;
}

// Whether the beats are divided in three rather than two: the onsets at a third and two thirds
// of each beat against those half-way.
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

using Chroma = std::array<double, 12>;

// The harmony is read from the rows up to C4 (bass and chords), below most melodies.
constexpr int HighestHarmonyColumn = 27;

// The bass lies in the rows up to B2.
constexpr int HighestBassColumn = 14;
constexpr int BassRows = HighestBassColumn - FirstNoteColumn + 1;

// The levels as the bar choice reads them, computed once for the many readings it compares: the
// running sums of the chroma of the harmony rows and the amplitudes of the bass rows.
class HarmonyTrack {
 public:
  HarmonyTrack(const float* level_rows, int row_stride, int frame_count)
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

  // How far under the recording's loud frames (the 95th percentile of every frame's loudest row)
  // the loudest row of frames first..last lies on average, in dB.
  double quieter_by(int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, frames_ - 1);
    if (first > last) return 0;
    double sum = 0;
    for (int f = first; f <= last; ++f) sum += loudest_[std::size_t(f)];
    return loud_ - sum / double(last - first + 1);
  }

  // The chroma of frames first..last (clamped to the levels).
  Chroma between(int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, frames_ - 1);
    Chroma chroma{};
    if (first > last) return chroma;
    for (std::size_t k = 0; k < 12; ++k)
      chroma[k] = sums_[std::size_t(last) + 1][k] - sums_[std::size_t(first)][k];
    return chroma;
  }

  // How much the bass rises at `frame`: over the bass rows, how far the loudest amplitude of the
  // frame and the three after it lies above the loudest of the three frames before.
  double bass_rise(int frame) const {
    double rise = 0;
    for (std::size_t r = 0; r < std::size_t(BassRows); ++r) {
      double before = 0, after = 0;
      for (int f = std::max(frame - 3, 0); f < frame && f < frames_; ++f)
        before = std::max(before, bass_[std::size_t(f)][r]);
      for (int f = std::max(frame, 0); f <= frame + 3 && f < frames_; ++f)
        after = std::max(after, bass_[std::size_t(f)][r]);
      rise += std::max(0.0, after - before);
    }
    return rise;
  }

 private:
  int frames_;
  std::vector<Chroma> sums_;  // sums_[f]: the chroma of frames 0..f-1
  std::vector<std::array<double, BassRows>> bass_;
  std::vector<float> loudest_;  // every frame's loudest note row, dB
  float loud_ = 0;
};

double change_between(const Chroma& a, const Chroma& b) {
  double dot = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < 12; ++i) dot += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
  return aa > 0 && bb > 0 ? 1.0 - dot / std::sqrt(aa * bb) : 0.0;
}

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
// Beats are inserted half-way when the onsets there reach this share of those on the beats. The
// beats are followed at half their period when the onsets at their quarters reach QuarterBeatShare:
// a tune in quavers over chords on every other beat reads as a slow beat with semiquavers, which the
// tunes of a slow beat rarely have so regularly.
constexpr double HalfBeatShare = 0.7;
constexpr double QuarterBeatShare = 0.18;

struct BarChoice {
  int beats_per_bar = 4;
  int phase = 0;        // index of the first beat that is a downbeat
  double contrast = 0;  // how much the downbeats' mean accent exceeds the other beats'
};

// The bar length and phase whose downbeats have the largest change of harmony (and onset and rise of
// the bass) over the other beats. Of quarter beats, four a bar is the usual bar and two must clearly lead; of
// dotted-quarter beats two a bar (6/8) is, and four (12/8) must clearly lead.
BarChoice choose_bar(const HarmonyTrack& harmony, const std::vector<int>& beats,
                     const std::vector<float>& onsets, bool compound, int only_length = 0) {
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

// Whether the onsets at the beats' quarters say the beat is half the music's (the path found every
// other beat of a fast tempo whose half-way beats are weak), and the gaps are long enough to halve.
bool quarters_frequent(const std::vector<float>& onsets, const std::vector<int>& beats,
                       const BeatDraftSettings& settings) {
  if (beats.size() < 3) return false;
  double on = 0, quarters = 0;
  std::vector<int> gaps;
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    const float gap = float(beats[i + 1] - beats[i]);
    on += strongest_near(onsets, float(beats[i]));
    quarters += 0.5 * (strongest_near(onsets, float(beats[i]) + gap / 4) +
                       strongest_near(onsets, float(beats[i]) + 3 * gap / 4));
    gaps.push_back(beats[i + 1] - beats[i]);
  }
  std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
  return gaps[gaps.size() / 2] >= 2 * settings.min_period_frames && quarters >= QuarterBeatShare * on;
}

// The beats with a beat inserted half-way in every gap, when the onsets half-way are nearly as
// strong as those on the beats (the path found every other beat of a fast tempo) and the gaps
// are long enough to halve.
std::vector<int> with_half_beats(const std::vector<float>& onsets, const std::vector<int>& beats,
                                 const BeatDraftSettings& settings) {
  if (beats.size() < 3) return beats;
  double on = 0, half = 0;
  std::vector<int> gaps;
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    on += strongest_near(onsets, float(beats[i]));
    half += strongest_near(onsets, 0.5f * float(beats[i] + beats[i + 1]));
    gaps.push_back(beats[i + 1] - beats[i]);
  }
  std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
  if (gaps[gaps.size() / 2] < 2 * settings.min_period_frames || half < HalfBeatShare * on) return beats;
  std::vector<int> doubled;
  for (std::size_t i = 0; i < beats.size(); ++i) {
    doubled.push_back(beats[i]);
    if (i + 1 < beats.size()) doubled.push_back((beats[i] + beats[i + 1]) / 2);
  }
  return doubled;
}

// One reading of the music's pulse: the beats, whether they are divided in three, and the bar.
struct Reading {
  std::vector<int> beats;
  bool compound = false;
  BarChoice bar;
};

Reading read_beats(const HarmonyTrack& harmony, const std::vector<float>& onsets,
                   const std::vector<float>& periods, const std::vector<int>& anchors, bool tapped,
                   const BeatDraftSettings& settings) {
  Reading reading;
  reading.beats = beat_path(onsets, periods, anchors, settings.tightness);
  if (reading.beats.size() < 2) return reading;
  if (!tapped && quarters_frequent(onsets, reading.beats, settings)) {
    std::vector<float> halves = periods;
    for (float& p : halves) p /= 2;
    std::vector<int> faster = beat_path(onsets, halves, anchors, settings.tightness);
    if (faster.size() >= 2) reading.beats = std::move(faster);
  }
  if (!tapped) reading.beats = with_half_beats(onsets, reading.beats, settings);
  reading.compound = divided_in_three(onsets, reading.beats);
  reading.bar = choose_bar(harmony, reading.beats, onsets, reading.compound);
  return reading;
}

// A dotted-quarter reading is given up for quarter beats at two thirds of its period when those
// explain the harmony's changes this many times better with a bar of another length. A stream of
// quavers repeats as well every three quavers as every two; in 6/8 and 3/4 the bar is the same six
// quavers either way (so the division in three decides), but four quarters make a bar of eight
// quavers, which no dotted-quarter bar matches.
constexpr double QuarterReadingLead = 1.5;

// Two or more beats in a row on which nearly nothing starts (onset strength under this share of
// the mean on the beats) may lie in a held beat: a fermata, which the path fills with beats at the
// tempo around it. One such beat is an ordinary long note.
constexpr double HeldBeatShare = 0.2;
constexpr int ShortestHold = 2;
constexpr int LongestHold = 3;
// Such beats are taken out when the bars before the run and those after it are each clear (their
// downbeats' accent leads the other beats' by ClearBars) but out of step, and the whole then fits
// the harmony's changes HeldBeatLead times better: with a beat too many in a fermata every bar after
// it is shifted.
constexpr double ClearBars = 0.35;
// A held beat sounds: its loudest row lies on average within this many dB of the recording's loud
// frames (a held chord 5 dB under them, a whole group's rest 30 dB and more).
constexpr double HeldBeatQuieter = 20.0;
constexpr double HeldBeatLead = 1.2;

// Takes out the beats of held beats where that puts the bars back in step: for each run of
// ShortestHold to LongestHold silent beats between two that are not, the bars before and after it
// on their own say how many beats the run has too many; the run less those, the best of all if it
// leads by HeldBeatLead, and again while one does.
void drop_held_beats(Reading& reading, const HarmonyTrack& harmony, const std::vector<float>& onsets) {
  double mean = 0;
  for (int b : reading.beats) mean += strongest_near(onsets, float(b));
  mean /= double(reading.beats.size());
  const auto silent = [&](int beat) { return strongest_near(onsets, float(beat)) < HeldBeatShare * mean; };
  for (int round = 0; round < 4; ++round) {
    const std::vector<int>& beats = reading.beats;
    Reading best = reading;
    for (std::size_t first = 1; first + 1 < beats.size(); ++first) {
      if (!silent(beats[first]) || silent(beats[first - 1])) continue;
      std::size_t end = first;  // one past the run
      while (end + 1 < beats.size() && silent(beats[end])) ++end;
      const int run = int(end - first);
      if (run < ShortestHold || run > LongestHold || silent(beats[end])) continue;
      // A hold sounds on; a run of beats where everything is silent is a rest of the whole group.
      if (harmony.quieter_by(beats[first], beats[end] - 1) > HeldBeatQuieter) continue;
      // The bars before the hold and those after it, each on its own: the beats too many in the
      // hold are those that put the downbeats after it out of step with those before.
      const int length = reading.bar.beats_per_bar;
      const std::vector<int> before(beats.begin(), beats.begin() + std::ptrdiff_t(first));
      const std::vector<int> after(beats.begin() + std::ptrdiff_t(end), beats.end());
      if (int(before.size()) < 2 * length || int(after.size()) < 2 * length) continue;
      const BarChoice bar_before = choose_bar(harmony, before, onsets, reading.compound, length);
      const BarChoice bar_after = choose_bar(harmony, after, onsets, reading.compound, length);
      if (bar_before.contrast < ClearBars || bar_after.contrast < ClearBars) continue;
      const int dropped = ((int(end) + bar_after.phase - bar_before.phase) % length + length) % length;
      if (dropped >= 1 && dropped <= run) {
        // The hold is the last beat before the music goes on: its last `dropped` beats go.
        Reading candidate;
        candidate.compound = reading.compound;
        candidate.beats.assign(beats.begin(), beats.begin() + std::ptrdiff_t(end) - dropped);
        candidate.beats.insert(candidate.beats.end(), beats.begin() + std::ptrdiff_t(end), beats.end());
        candidate.bar = choose_bar(harmony, candidate.beats, onsets, candidate.compound);
        if (candidate.bar.contrast > best.bar.contrast) best = std::move(candidate);
      }
    }
    if (best.bar.contrast <= HeldBeatLead * reading.bar.contrast) return;
    reading = std::move(best);
  }
}

// The onset strength the beats are found on: the rises of all rows, and where those have much
// background between their peaks (soft onsets), in their place the strength of new notes with a
// share of the change of the sound's spread over the rows (a new chord of voices that swell in
// together: the choir's own swells and beating hide many of its new notes).
std::vector<float> blended_onsets(const float* level_rows, int row_stride, int frame_count,
                                  const BeatDraftSettings& settings) {
  std::vector<float> onsets = onset_strength(level_rows, row_stride, frame_count);
  const float span = std::max(settings.soft_background_full - settings.soft_background_none, 1.0e-6f);
  const float share = std::clamp((onset_background(onsets) - settings.soft_background_none) / span, 0.0f, 1.0f);
  if (share <= 0) return onsets;
  std::vector<float> new_notes =
      new_note_strength(level_rows, row_stride, frame_count, settings.new_note_window_frames);
  if (settings.soft_novelty_share > 0) {
    const float novelty_share = settings.soft_novelty_share;
    const std::vector<float> novelty = row_novelty(level_rows, row_stride, frame_count, settings.novelty_span_frames);
    for (std::size_t f = 0; f < new_notes.size(); ++f)
      new_notes[f] = (1 - novelty_share) * new_notes[f] + novelty_share * novelty[f];
  }
  for (std::size_t f = 0; f < onsets.size(); ++f) onsets[f] = (1 - share) * onsets[f] + share * new_notes[f];
  return onsets;
}

}  // namespace

BeatDraft draft_beats(const float* level_rows, int row_stride, int frame_count,
                      const std::vector<int>& anchors, const BeatDraftSettings& settings) {
  BeatDraft draft;
  if (frame_count <= 0) return draft;
  const SoundingSpan span = sounding_span(level_rows, row_stride, frame_count);
  std::vector<int> kept_anchors;
  for (int a : anchors)
    if (a >= 0 && a < frame_count && (kept_anchors.empty() || a > kept_anchors.back()))
      kept_anchors.push_back(a);
  if (span.last < span.first && kept_anchors.empty()) return draft;

  const std::vector<float> onsets = blended_onsets(level_rows, row_stride, frame_count, settings);
  std::vector<int> tapped_gaps;
  for (std::size_t i = 1; i < kept_anchors.size(); ++i)
    if (kept_anchors[i] - kept_anchors[i - 1] <= 2 * settings.max_period_frames)
      tapped_gaps.push_back(kept_anchors[i] - kept_anchors[i - 1]);
  float tapped = 0;
  if (!tapped_gaps.empty()) {
    std::nth_element(tapped_gaps.begin(), tapped_gaps.begin() + std::ptrdiff_t(tapped_gaps.size() / 2),
                     tapped_gaps.end());
    tapped = float(tapped_gaps[tapped_gaps.size() / 2]);
  }
  const std::vector<float> periods = beat_periods(onsets, settings, tapped);
  const HarmonyTrack harmony(level_rows, row_stride, frame_count);
  Reading reading = read_beats(harmony, onsets, periods, kept_anchors, tapped > 0, settings);
  if (reading.beats.size() < 2) return draft;
  if (reading.compound && tapped == 0) {
    std::vector<float> quarter_periods = periods;
    for (float& p : quarter_periods) p *= 2.0f / 3.0f;
    Reading quarters = read_beats(harmony, onsets, quarter_periods, kept_anchors, false, settings);
    if (!quarters.compound && quarters.beats.size() >= 2 &&
        2 * quarters.bar.beats_per_bar != 3 * reading.bar.beats_per_bar &&
        quarters.bar.contrast > QuarterReadingLead * reading.bar.contrast)
      reading = std::move(quarters);
  }
  if (tapped == 0) drop_held_beats(reading, harmony, onsets);
  const std::vector<int>& beats = reading.beats;
  const BarChoice& bar = reading.bar;
  draft.metre.dotted_quarter_beat = reading.compound;
  draft.metre.beats_per_bar = bar.beats_per_bar;

  // The lines: every beat, and with a dotted quarter beat its thirds too.
  const int per_beat = draft.metre.lines_per_beat();
  std::vector<int> lines;
  std::vector<char> downbeat;
  for (std::size_t i = 0; i < beats.size(); ++i) {
    const bool is_downbeat = int(i) % bar.beats_per_bar == bar.phase % bar.beats_per_bar;
    lines.push_back(beats[i]);
    downbeat.push_back(is_downbeat ? 1 : 0);
    if (i + 1 == beats.size()) break;
    for (int k = 1; k < per_beat; ++k) {
      lines.push_back(beats[i] + int(std::lround((beats[i + 1] - beats[i]) * double(k) / per_beat)));
      downbeat.push_back(0);
    }
  }
  const int per_bar = draft.metre.lines_per_bar();

  // Begin on the last downbeat at or before the first note, going back a bar at the first gap
  // when the beats begin later.
  const int first_note = span.last >= span.first ? span.first + FirstNoteSlack : lines.front();
  std::size_t first = lines.size();
  for (std::size_t i = 0; i < lines.size() && lines[i] <= first_note; ++i)
    if (downbeat[i]) first = i;
  if (first == lines.size()) {
    std::size_t first_downbeat = 0;
    while (!downbeat[first_downbeat]) ++first_downbeat;
    const int gap = lines.size() > first_downbeat + 1 ? lines[first_downbeat + 1] - lines[first_downbeat]
                                                      : lines[1] - lines[0];
    std::vector<int> before;
    int frame = lines[first_downbeat];
    while (frame > first_note) {
      for (int k = 0; k < per_bar; ++k) before.insert(before.begin(), frame - (k + 1) * gap);
      frame -= per_bar * gap;
    }
    draft.lines.assign(before.begin(), before.end());
    draft.lines.insert(draft.lines.end(), lines.begin() + std::ptrdiff_t(first_downbeat), lines.end());
  } else {
    draft.lines.assign(lines.begin() + std::ptrdiff_t(first), lines.end());
  }

  // End on the first line after the last note, going on at the last gap when the beats end sooner.
  const int last_note = span.last >= span.first ? span.last : draft.lines.back();
  const int last_gap =
      std::max(1, draft.lines.size() >= 2 ? draft.lines.back() - draft.lines[draft.lines.size() - 2] : 25);
  while (draft.lines.back() <= last_note) draft.lines.push_back(draft.lines.back() + last_gap);
  while (draft.lines.size() >= 2 && draft.lines[draft.lines.size() - 2] > last_note) draft.lines.pop_back();

  // The felt beat's tempo between the slowest and the fastest beat.
  draft.slowest_bpm = 1.0e9;
  for (std::size_t i = 0; i + per_beat < draft.lines.size(); i += std::size_t(per_beat)) {
    const double bpm =
        60000.0 / (FrameMs * double(std::max(1, draft.lines[i + std::size_t(per_beat)] - draft.lines[i])));
    draft.slowest_bpm = std::min(draft.slowest_bpm, bpm);
    draft.fastest_bpm = std::max(draft.fastest_bpm, bpm);
  }
  if (draft.fastest_bpm == 0) draft.slowest_bpm = 0;
  return draft;
}

}  // namespace sonarod::viewer
