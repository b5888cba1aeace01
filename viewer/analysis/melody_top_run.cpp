/*
 * Rewrites whole runs of the path in place, giving each long enough run the highest note above it
 * whose mean score over the run holds up against its own.
 */
#include "viewer/analysis/melody_top_run.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "viewer/analysis/melody_path.h"
#include "viewer/analysis/melody_salience.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
void lift_to_top_voice(std::vector<int>& path, const std::vector<float>& scores, int frame_count, const TopRun& top) {
  if (top.max_above <= 0) return;
  for (const PathRun& run : note_runs(path, frame_count)) {
    if (run.last - run.first + 1 < top.min_frames) continue;
    const int note = run.note;
    auto mean = [&](int n) { return mean_run_score(scores, run, n); };
    const float needed = mean(note) + top.margin_db;
    // The highest such note: the tune is the top voice.
    for (int above = std::min(top.max_above, NoteCount - 2 - note); above >= top.min_above; --above) {
      // The loop's bound keeps n + 1 a valid row: from note 70 it starts at 2, so a min_above of 3
      // leaves the run alone.
      const int n = note + above;
      if (lies_on_harmonic(above)) continue;
      const float here = mean(n);
      if (here < needed || here < mean(n - 1) || here < mean(n + 1)) continue;
      std::fill(path.begin() + run.first, path.begin() + run.last + 1, n);
      break;
    }
  }
}

}  // namespace sonarod::viewer
