#include "viewer/analysis/melody_octave.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "viewer/analysis/melody_path.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

// How much the run's harmonics at `shared` semitones above it outweigh those at `other`, in dB: the
// median over its frames. With the octave's harmonics (2nd, 4th) against the 3rd and 5th, it tells
// how much the run's even harmonics outweigh its odd ones; with the twelfth's (3rd, 6th) against the
// 2nd and 4th, how much its harmonics of 3.
float harmonic_excess(const float* level_rows, int row_stride, const PathRun& run,
                      const std::array<int, 2>& shared, const std::array<int, 2>& other) {
  std::vector<float> excess;
  for (int f = run.first; f <= run.last; ++f) {
    const float* row = level_rows + std::size_t(f) * std::size_t(row_stride) + FirstNoteColumn;
    auto sum = [row, &run](const std::array<int, 2>& offsets) {
      float total = 0.0f;
      for (const int offset : offsets)
        if (run.note + offset < NoteCount) total += std::pow(10.0f, row[run.note + offset] / 20.0f);
      return std::max(total, 1.0e-9f);
    };
    excess.push_back(20.0f * std::log10(sum(shared) / sum(other)));
  }
  std::nth_element(excess.begin(), excess.begin() + std::ptrdiff_t(excess.size() / 2), excess.end());
  return excess[excess.size() / 2];
}

constexpr std::array<int, 2> OctaveHarmonics{12, 24}, OddHarmonics{19, 28};
constexpr std::array<int, 2> TwelfthHarmonics{19, 31}, EvenHarmonics{12, 24};

float median(std::vector<float> values) {
  std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Whether `above` semitones over a run's note is an interval the lift looks at.
bool looked_at(int above, const OctaveLift& lift) {
  return (above >= lift.min_above && above <= lift.max_above) || (lift.twelfth && above == 19);
}

// The runs cut where the note above them that scores best, within the window, changes and keeps
// to its new note for split_frames frames or more: a lower voice held under two notes of the line.
std::vector<PathRun> pieces_of(const std::vector<PathRun>& runs, const std::vector<float>& scores,
                           const OctaveLift& lift) {
  if (lift.split_frames <= 0) return runs;
  std::vector<PathRun> pieces;
  for (const PathRun& run : runs) {
    std::vector<int> above(std::size_t(run.last - run.first + 1), -1);
    for (int f = run.first; f <= run.last; ++f) {
      const float* row = scores.data() + std::size_t(f) * NoteCount;
      float best = row[run.note] - lift.window_db;
      for (int interval = lift.min_above; interval <= 19; ++interval) {
        const int note = run.note + interval;
        if (!looked_at(interval, lift) || note + 1 >= NoteCount) continue;
        if (row[note] >= best && row[note] >= row[note - 1] && row[note] >= row[note + 1]) {
          best = row[note];
          above[std::size_t(f - run.first)] = note;
        }
      }
    }
    int start = run.first;
    int current = above[0];
    for (int f = run.first + 1; f + lift.split_frames - 1 <= run.last; ++f) {
      const int here = above[std::size_t(f - run.first)];
      if (here == current || here < 0) continue;
      bool kept = true;
      for (int g = f; g < f + lift.split_frames; ++g)
        kept = kept && above[std::size_t(g - run.first)] == here;
      if (!kept) continue;
      if (current >= 0 && f - start >= lift.split_frames) {
        pieces.push_back({start, f - 1, run.note});
        start = f;
      }
      current = here;
    }
    pieces.push_back({start, run.last, run.note});
  }
  return pieces;
}

}  // namespace

void lift_octave_doublings(std::vector<int>& path, const std::vector<float>& scores, const float* level_rows,
                           int row_stride, int frame_count, const OctaveLift& lift) {
  if (lift.window_db <= 0.0f) return;
  std::vector<PathRun> runs = note_runs(path, frame_count);
  if (runs.size() < 2) return;
  // How much the line's even harmonics usually outweigh its odd ones, and its harmonics of 3 its
  // 2nd and 4th: the instrument's own timbre (or an organ's registration), on every note alike.
  std::vector<float> even_excesses, third_excesses;
  for (const PathRun& run : runs) {
    even_excesses.push_back(harmonic_excess(level_rows, row_stride, run, OctaveHarmonics, OddHarmonics));
    third_excesses.push_back(harmonic_excess(level_rows, row_stride, run, TwelfthHarmonics, EvenHarmonics));
  }
  const float usual_even = median(even_excesses);
  const float usual_third = median(third_excesses);

  for (int pass = 0; pass < lift.passes; ++pass) {
    runs = pieces_of(note_runs(path, frame_count), scores, lift);
    // Running sums of the runs' lengths and length × note, for the line's pitch around each run.
    std::vector<double> length_sum(runs.size() + 1, 0.0), pitch_sum(runs.size() + 1, 0.0);
    std::vector<int> middles(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const double length = runs[i].last - runs[i].first + 1;
      length_sum[i + 1] = length_sum[i] + length;
      pitch_sum[i + 1] = pitch_sum[i] + length * runs[i].note;
      middles[i] = (runs[i].first + runs[i].last) / 2;
    }
    std::vector<int> lifted(runs.size(), -1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const PathRun& run = runs[i];
      const auto from = std::size_t(
          std::lower_bound(middles.begin(), middles.end(), middles[i] - lift.trend_frames) - middles.begin());
      const auto to = std::size_t(
          std::upper_bound(middles.begin(), middles.end(), middles[i] + lift.trend_frames) - middles.begin());
      const double own_length = run.last - run.first + 1;
      const double weight = length_sum[to] - length_sum[from] - own_length;
      if (weight <= 0) continue;
      const double trend = (pitch_sum[to] - pitch_sum[from] - own_length * run.note) / weight;
      if (double(run.note) >= trend) continue;  // only a run below the line can be a voice beneath it
      // The strongest peak of the rows above within reach and within the window of the run's note.
      int best = -1;
      float best_score = mean_run_score(scores, run, run.note) - lift.window_db;
      for (int above = lift.min_above; above <= 19; ++above) {
        const int note = run.note + above;
        if (!looked_at(above, lift)) continue;
        if (note + 1 >= NoteCount) break;
        const float here = mean_run_score(scores, run, note);
        if (here < best_score) continue;
        if (here < mean_run_score(scores, run, note - 1) || here < mean_run_score(scores, run, note + 1)) continue;
        best = note;
        best_score = here;
      }
      if (best < 0) continue;
      if (std::abs(double(best) - trend) + lift.margin >= trend - double(run.note)) continue;
      if (best - run.note == 12 && harmonic_excess(level_rows, row_stride, run, OctaveHarmonics,
                                                   OddHarmonics) < usual_even + lift.even_margin_db)
        continue;
      if (best - run.note == 19 && harmonic_excess(level_rows, row_stride, run, TwelfthHarmonics,
                                                   EvenHarmonics) < usual_third + lift.even_margin_db)
        continue;
      lifted[i] = best;
    }
    bool moved = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (lifted[i] < 0) continue;
      std::fill(path.begin() + runs[i].first, path.begin() + runs[i].last + 1, lifted[i]);
      moved = true;
    }
    if (!moved) break;
  }
}

}  // namespace sonarod::viewer
