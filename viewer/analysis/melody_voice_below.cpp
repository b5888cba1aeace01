/*
 * Copies the note levels into a fresh table and, where the top voice sounds, cuts the rows its
 * harmonics reach down to the frame's median.
 */
#include "viewer/analysis/melody_voice_below.h"

#include <algorithm>
#include <array>

#include "viewer/analysis/melody_path.h"
#include "viewer/analysis/melody_salience.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

std::vector<float> levels_without_top_voice(const float* level_rows, int row_stride, int frame_count,
                                            const std::vector<int>& top) {
  std::vector<float> levels(std::size_t(frame_count) * ColumnCount, ResetLevel);
  std::array<float, NoteCount> sorted{};
  for (int f = 0; f < frame_count; ++f) {
    const float* from = level_rows + std::size_t(f) * row_stride + FirstNoteColumn;
    float* to = levels.data() + std::size_t(f) * ColumnCount + FirstNoteColumn;
    std::copy(from, from + NoteCount, to);
    if (top[f] == SilentState) continue;
    std::copy(from, from + NoteCount, sorted.begin());
    // nth_element reorders its data, so it works on a copy.
    std::nth_element(sorted.begin(), sorted.begin() + NoteCount / 2, sorted.end());
    const float median = sorted[NoteCount / 2];
    auto lower = [&](int n) {
      // With the minimum, a row already below the median keeps its level.
      if (n >= 0 && n < NoteCount) to[n] = std::min(to[n], median);
    };
    for (int d = -1; d <= 1; ++d) lower(top[f] + d);
    for (const int h : HarmonicRowsAbove) {
      lower(top[f] + h);
      // For top note 40, offset 28 lowers rows 67 to 69; offset 34 reaches 73 to 75, of which only
      // 73 exists.
      if (h >= 28) {
        lower(top[f] + h - 1);
        lower(top[f] + h + 1);
      }
    }
  }
  return levels;
}

}  // namespace sonarod::viewer
