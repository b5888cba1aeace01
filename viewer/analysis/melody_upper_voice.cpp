#include "viewer/analysis/melody_upper_voice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "viewer/analysis/melody_path.h"
#include "viewer/analysis/melody_salience.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

float salience_apart(const float* levels, int note, int other) {
  float sum = 0.0f;
  float weight = 1.0f;
  for (int h = 0; h < SalienceHarmonics; ++h, weight *= HarmonicDecay) {
    const int row = note + (h == 0 ? 0 : HarmonicRowsAbove[std::size_t(h - 1)]);
    if (row >= NoteCount) break;
    const int above_other = row - other;
    if (above_other == 0 || (above_other > 0 && lies_on_harmonic(above_other))) continue;
    sum += weight * std::pow(10.0f, levels[row] / 20.0f);
  }
  return 20.0f * std::log10(std::max(sum, 1.0e-9f));
}

void lift_to_upper_voice(std::vector<int>& path, const std::vector<float>& scores, const float* level_rows,
                         int row_stride, int frame_count, const UpperVoice& upper) {
  if (upper.max_above <= 0) return;
  for (const PathRun& run : note_runs(path, frame_count)) {
    if (run.last - run.first + 1 < upper.min_frames) continue;
    const int note = run.note;
    const int first = run.first;
    const int last = run.last;
    const double frames = double(last - first + 1);
    auto levels = [&](int k) { return level_rows + std::size_t(k) * row_stride + FirstNoteColumn; };
    auto mean_score = [&](int n) { return mean_run_score(scores, run, n); };
    auto mean_level = [&](int n) {
      double sum = 0;
      for (int k = first; k <= last; ++k) sum += levels(k)[n];
      return float(sum / frames);
    };
    auto mean_apart = [&](int n, int other) {
      double sum = 0;
      for (int k = first; k <= last; ++k) sum += salience_apart(levels(k), n, other);
      return float(sum / frames);
    };
    // How far, on average over the run, note index n's own 2nd or 3rd harmonic row (the louder)
    // sounds over its own row.
    auto mean_rise = [&](int n) {
      double sum = 0;
      for (int k = first; k <= last; ++k) {
        const float* row = levels(k);
        const float partials = n + 19 < NoteCount ? std::max(row[n + 12], row[n + 19]) : row[n + 12];
        sum += partials - row[n];
      }
      return float(sum / frames);
    };
    const float own_score = mean_score(note);
    const float own_level = mean_level(note);
    // The highest such note: the tune is the top voice.
    const int highest = std::min(std::max(upper.max_above, upper.harmonic_max), NoteCount - 2 - note);
    for (int above = highest; above >= upper.min_above; --above) {
      const int n = note + above;
      const bool harmonic = lies_on_harmonic(above);
      if (above > (harmonic ? upper.harmonic_max : upper.max_above)) continue;
      const float here = mean_score(n);
      if (here < own_score + (harmonic ? upper.harmonic_margin_db : upper.margin_db)) continue;
      if (here < mean_score(n - 1) || here < mean_score(n + 1)) continue;
      if (mean_level(n) > own_level + upper.ceiling_db) continue;
      if (harmonic && (n + 12 >= NoteCount || mean_rise(n) < upper.harmonic_rise_db)) continue;
      const float apart = mean_apart(n, note) - mean_apart(note, n);
      if (apart < -(harmonic ? upper.harmonic_apart_db : upper.apart_db)) continue;
      // A lone voice with rich upper partials: its 9th, 12th, 15th... partials, which hold the
      // evidence apart of a note on its 2nd to 4th harmonic, nearly as loud as its low ones.
      if (harmonic && above <= upper.series_max && apart > -upper.series_apart_db) continue;
      std::fill(path.begin() + first, path.begin() + last + 1, n);
      break;
    }
  }
}

}  // namespace sonarod::viewer
