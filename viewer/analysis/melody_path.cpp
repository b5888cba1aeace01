/*
 * Runs a Viterbi search forwards over the frames, storing for each state the one it was reached
 * from, then walks those back-pointers from the best final state to fill the path. note_runs cuts
 * such a path into stretches of one note, and mean_run_score averages one note's scores over such
 * a stretch.
 */
#include "viewer/analysis/melody_path.h"

#include <array>
#include <cstdint>
#include <limits>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

constexpr std::uint8_t SilenceIndex = NoteCount;  // the silent state in the back-pointers

}  // namespace

std::vector<int> melody_path(const std::vector<float>& scores, int frame_count, float silence_score,
                             const PathCosts& costs) {
  std::vector<int> path(std::size_t(std::max(frame_count, 0)), SilentState);
  if (frame_count <= 0) return path;

  // best[s]: the best score of a path ending in state s at the current frame (s = NoteCount is silence).
  std::array<float, NoteCount + 1> best{};
  std::array<float, NoteCount + 1> next{};
  std::vector<std::uint8_t> from(std::size_t(frame_count) * (NoteCount + 1));
  // Starting on a note costs the same as entering it from silence.
  for (int n = 0; n < NoteCount; ++n) best[n] = scores[n] - costs.voicing;
  best[SilenceIndex] = silence_score;

  std::array<float, NoteCount> reach{};
  std::array<std::uint8_t, NoteCount> reach_from{};
  for (int f = 1; f < frame_count; ++f) {
    // reach[n]: the best of best[m] − per_semitone × |n − m| over all notes m (two sweeps).
    reach[0] = best[0];
    reach_from[0] = 0;
    // The upward sweep carries the best lower note along with its index. With best[0] = 10, all
    // others -5 and 1 dB per semitone, reach[2] is 8 from note 0; less a note_change of 8 that
    // gives 0, which beats staying at -5.
    for (int n = 1; n < NoteCount; ++n) {
      const float carried = reach[n - 1] - costs.per_semitone;
      if (carried > best[n]) {
        reach[n] = carried;
        reach_from[n] = reach_from[n - 1];
      } else {
        reach[n] = best[n];
        reach_from[n] = std::uint8_t(n);
      }
    }
    // This sweep compares with reach, not best, so a source found below survives unless a higher
    // note is strictly better.
    for (int n = NoteCount - 2; n >= 0; --n) {
      const float carried = reach[n + 1] - costs.per_semitone;
      if (carried > reach[n]) {
        reach[n] = carried;
        reach_from[n] = reach_from[n + 1];
      }
    }
    std::uint8_t* back = from.data() + std::size_t(f) * (NoteCount + 1);
    float best_note = -std::numeric_limits<float>::infinity();
    std::uint8_t best_note_index = 0;
    for (int n = 0; n < NoteCount; ++n) {
      if (best[n] > best_note) {
        best_note = best[n];
        best_note_index = std::uint8_t(n);
      }
    }
    const float* frame_scores = scores.data() + std::size_t(f) * NoteCount;
    const float from_silence = best[SilenceIndex] - costs.voicing;
    for (int n = 0; n < NoteCount; ++n) {
      // Holding a note is free, and the strict comparisons below let it win ties.
      float value = best[n];
      std::uint8_t source = std::uint8_t(n);
      const float changed = reach[n] - costs.note_change;
      if (changed > value) {
        value = changed;
        source = reach_from[n];
      }
      if (from_silence > value) {
        value = from_silence;
        source = SilenceIndex;
      }
      next[n] = value + frame_scores[n];
      back[n] = source;
    }
    // Falling silent costs the same from every pitch, so the single best note is the only
    // candidate.
    if (best_note - costs.voicing > best[SilenceIndex]) {
      next[SilenceIndex] = best_note - costs.voicing + silence_score;
      back[SilenceIndex] = best_note_index;
    } else {
      next[SilenceIndex] = best[SilenceIndex] + silence_score;
      back[SilenceIndex] = SilenceIndex;
    }
    best = next;
  }

  int state = SilenceIndex;
  for (int n = 0; n < NoteCount; ++n) {
    if (best[n] > best[state]) state = n;
  }
  // The back-pointers of frame f name the state at f - 1, so the state is written out before it is
  // replaced.
  for (int f = frame_count - 1; f >= 0; --f) {
    path[f] = state == SilenceIndex ? SilentState : state;
    if (f > 0) state = from[std::size_t(f) * (NoteCount + 1) + state];
  }
  return path;
}

std::vector<PathRun> note_runs(const std::vector<int>& path, int frame_count) {
  std::vector<PathRun> runs;
  for (int f = 0; f < frame_count;) {
    int g = f;
    while (g + 1 < frame_count && path[std::size_t(g + 1)] == path[std::size_t(f)]) ++g;
    if (path[std::size_t(f)] != SilentState) runs.push_back({f, g, path[std::size_t(f)]});
    f = g + 1;
  }
  return runs;
}

float mean_run_score(const std::vector<float>& scores, const PathRun& run, int note) {
  double sum = 0;
  for (int f = run.first; f <= run.last; ++f) sum += scores[std::size_t(f) * NoteCount + std::size_t(note)];
  return float(sum / double(run.last - run.first + 1));
}

}  // namespace sonarod::viewer
