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
  for (int f = 0; f < frame_count;) {
    int g = f;
    while (g + 1 < frame_count && path[std::size_t(g + 1)] == path[std::size_t(f)]) ++g;
    const int note = path[std::size_t(f)];
    const int first = f;
    const int last = g;
    f = g + 1;
    if (note == SilentState || last - first + 1 < top.min_frames) continue;
    auto mean = [&](int n) {
      double sum = 0;
      for (int k = first; k <= last; ++k) sum += scores[std::size_t(k) * NoteCount + std::size_t(n)];
      return float(sum / double(last - first + 1));
    };
    const float needed = mean(note) + top.margin_db;
    // The highest such note: the tune is the top voice.
    for (int above = std::min(top.max_above, NoteCount - 2 - note); above >= top.min_above; --above) {
      const int n = note + above;
      if (lies_on_harmonic(above)) continue;
      const float here = mean(n);
      if (here < needed || here < mean(n - 1) || here < mean(n + 1)) continue;
      std::fill(path.begin() + first, path.begin() + last + 1, n);
      break;
    }
  }
}

}  // namespace sonarod::viewer
