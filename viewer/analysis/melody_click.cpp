/*
 * Finds new attacks inside one run by taking the quieter of the two neighbouring rows per frame
 * and looking for peaks above that curve's median. The cheap level tests come first, so the
 * caller's strength function is asked only about frames that pass them.
 */
#include "viewer/analysis/melody_click.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

void add_click_splits(const float* level_rows, int row_stride, int first, int last, int note,
                      const LegatoClick& click, const std::function<float(int)>& own_strength,
                      std::vector<int>& valleys) {
  const int length = last - first + 1;
  std::vector<float> sides(static_cast<std::size_t>(length));
  for (int f = first; f <= last; ++f) {
    const float* row = level_rows + std::size_t(f) * row_stride + FirstNoteColumn;
    sides[std::size_t(f - first)] = std::min(row[note - 1], row[note + 1]);
  }
  // The median is taken on a copy because nth_element reorders it, while sides must stay in frame
  // order.
  std::vector<float> sorted = sides;
  std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
  const float usual = sorted[sorted.size() / 2];
  // Whether the note's own strength dips around frame f (see LegatoClick::own_dip_db).
  auto own_dips = [&](int f) {
    float before = own_strength(std::max(first, f - 6));
    for (int g = std::max(first, f - 6); g <= f - 1; ++g) before = std::max(before, own_strength(g));
    for (int g = std::max(first, f - 3); g <= std::min(last, f + 1); ++g)
      if (before - own_strength(g) >= click.own_dip_db) return true;
    return false;
  };
  // The margin of 4 frames keeps f − 1 and f + 1 inside sides; a run under 9 frames gets no split.
  for (int f = first + 4; f <= last - 4; ++f) {
    const float side = sides[std::size_t(f - first)];
    const float own = (level_rows + std::size_t(f) * row_stride)[FirstNoteColumn + note];
    // On a plateau only the last frame counts: −50, −20, −20, −45 peaks at the second −20.
    const bool peak = side >= sides[std::size_t(f - 1 - first)] && side > sides[std::size_t(f + 1 - first)];
    if (!peak || side - usual < click.rise_db || side < own - click.reach_db) continue;
    if (click.own_dip_db > 0.0f && !own_dips(f)) continue;  // a drum hit
    // Splits added here count too, so after a click at frame 100 (valley 99) the next can be 104.
    const bool near_valley = std::any_of(valleys.begin(), valleys.end(), [f](int v) { return std::abs(v - f) <= 4; });
    if (!near_valley) valleys.push_back(f - 1);
  }
  std::sort(valleys.begin(), valleys.end());
}

}  // namespace sonarod::viewer
