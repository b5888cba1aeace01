/*
 * Sums the power of the rows beneath a note into one dB level per frame, then tests whether that
 * level falls around a given frame. The test indexes the levels from `first`, so both calls need
 * the same `first`.
 */
#include "viewer/analysis/melody_ensemble_repeat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

std::vector<float> voices_below(const float* level_rows, int row_stride, int first, int last, int note) {
  std::vector<float> level(static_cast<std::size_t>(std::max(0, last - first + 1)));
  for (int f = first; f <= last; ++f) {
    const float* row = level_rows + std::size_t(f) * row_stride + FirstNoteColumn;
    // The small floor keeps the logarithm finite: notes 0 and 1 have no rows to add and come out
    // at about -120 dB.
    float power = 1.0e-12f;
    for (int n = 0; n < note - 1; ++n) power += std::pow(10.0f, row[n] / 10.0f);
    level[std::size_t(f - first)] = 10.0f * std::log10(power);
  }
  return level;
}

bool voices_dip_with(const std::vector<float>& below, int first, int last, int valley, float note_peak, float fall_db,
                     float reach_db) {
  auto at = [&](int f) { return below[std::size_t(f - first)]; };
  float before = at(valley);
  for (int f = std::max(first, valley - VoicesLookbackFrames); f < valley; ++f) before = std::max(before, at(f));
  float lowest = at(valley);
  for (int f = std::max(first, valley - 1); f <= std::min(last, valley + 1); ++f) lowest = std::min(lowest, at(f));
  return before - lowest >= fall_db && before >= note_peak - reach_db;
}

}  // namespace sonarod::viewer
