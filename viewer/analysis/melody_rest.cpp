/*
 * Collects, for each frame where the path holds a note, the best score beneath it that passes the
 * harmonic test, and returns the median as one level for the whole path.
 */
#include "viewer/analysis/melody_rest.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "viewer/analysis/melody_path.h"
#include "viewer/analysis/melody_salience.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
float accompaniment_level(const std::vector<float>& scores, const std::vector<int>& path, int frame_count, int gap) {
  std::vector<float> levels;
  for (int f = 0; f < frame_count; ++f) {
    const int top = path[std::size_t(f)];
    if (top == SilentState) continue;
    const float* row = scores.data() + std::size_t(f) * NoteCount;
    // Stays at -1000 when no row qualifies; such frames still count towards the median.
    float best = -1000.0f;
    for (int n = 0; n <= top - gap; ++n)
      if (!lies_on_harmonic(top - n)) best = std::max(best, row[n]);
    levels.push_back(best);
  }
  if (levels.empty()) return -1000.0f;
  std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
  return levels[levels.size() / 2];
}

}  // namespace sonarod::viewer
