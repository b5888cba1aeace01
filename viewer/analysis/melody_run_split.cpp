#include "viewer/analysis/melody_run_split.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/melody_click.h"
#include "viewer/analysis/melody_ensemble_repeat.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

float note_strength(const float* row, int note, int spread) {
  constexpr int Offsets[] = {0, 12, 19};
  float sum = 0.0f;
  for (const int offset : Offsets) {
    for (int d = -spread; d <= spread; ++d) {
      const int n = note + offset + d;
      if (n >= 0 && n < NoteCount) sum += std::pow(10.0f, row[FirstNoteColumn + n] / 20.0f);
    }
  }
  return 20.0f * std::log10(std::max(sum, 1.0e-9f));
}

std::vector<float> smoothed(const std::vector<float>& strength, int reach) {
  const int count = int(strength.size());
  std::vector<float> result(strength.size());
  for (int i = 0; i < count; ++i) {
    float sum = 0.0f;
    int n = 0;
    for (int j = std::max(0, i - reach); j <= std::min(count - 1, i + reach); ++j, ++n)
      sum += std::pow(10.0f, strength[std::size_t(j)] / 10.0f);
    result[std::size_t(i)] = 10.0f * std::log10(sum / float(n));
  }
  return result;
}

std::vector<float> run_strength(const float* level_rows, int row_stride, int first, int last, int note,
                                const DraftSettings& settings) {
  std::vector<float> strength(static_cast<std::size_t>(last - first + 1));
  for (int f = first; f <= last; ++f)
    strength[std::size_t(f - first)] = note_strength(level_rows + std::size_t(f) * row_stride, note, 1);
  if (settings.dip_smoothing_frames > 0) strength = smoothed(strength, settings.dip_smoothing_frames);
  return strength;
}

float quartile_spread(const std::vector<float>& strength) {
  std::vector<float> sorted(strength.begin() + 3, strength.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() * 3 / 4] - sorted[sorted.size() / 4];
}

void split_run(const float* level_rows, int row_stride, int first, int last, int note,
               const std::vector<float>& strength, const DraftSettings& settings, float song_swing,
               float held_dip, std::vector<DraftNote>& notes) {
  const int column = FirstNoteColumn + note;
  auto level = [&](int f) { return strength[std::size_t(f - first)]; };
  // An ensemble's repeated note (see DraftSettings::ensemble_dip_share) may dip less, down to
  // `ensemble_dip`, where the voices below dip with it; their level is read only if needed.
  std::vector<float> below;
  auto voices_dip = [&](int f, float peak) {
    if (below.empty())
      below = smoothed(voices_below(level_rows, row_stride, first, last, note), settings.dip_smoothing_frames);
    return voices_dip_with(below, first, last, f, peak, settings.ensemble_voices_fall_db,
                           settings.ensemble_voices_reach_db);
  };
  // The valleys where the strength dips by at least `dip_db` below the peak before it and rises
  // again by as much before the run ends (or, in an ensemble, as above).
  auto valleys_of = [&](float dip_db) {
    const float ensemble_dip = settings.ensemble_dip_share > 0.0f
                                   ? std::max(settings.ensemble_dip_floor_db, settings.ensemble_dip_share * song_swing)
                                   : dip_db;
    const float least_dip = std::min(dip_db, ensemble_dip);
    std::vector<int> valleys;
    float peak = level(first);
    int f = first + 1;
    while (f < last) {
      const float here = level(f);
      peak = std::max(peak, here);
      const bool valley = here <= level(f - 1) && here < level(f + 1);
      if (valley && peak - here >= least_dip) {
        float rise = here;
        int g = f + 1;
        for (; g <= last && level(g) >= level(g - 1); ++g) rise = level(g);
        // A dip as deep as `dip_db` must rise as much; one between the two depths is an
        // ensemble's repeated note only where the voices below dip with it.
        const bool repeated = peak - here >= dip_db
                                  ? rise - here >= dip_db
                                  : rise - here >= settings.ensemble_rise_share * dip_db && voices_dip(f, peak);
        if (repeated) {
          valleys.push_back(f);
          peak = rise;
          f = g;
          continue;
        }
      }
      ++f;
    }
    return valleys;
  };
  // A sound whose level swings all along (a synthesiser's detuned oscillators, an organ's tremolo,
  // beating voices) dips as it is held, slowly or fast, once or often: a dip splits the run only
  // when it also reaches modulation_share × `song_swing`, how much the recording's held notes
  // swing. A real re-articulation (a gap, a new attack) dips far below the instrument's usual swing.
  const int length = last - first + 1;
  // Where held notes dip deeply (a tremolo's troughs, a beat's nulls), a dip deeper than theirs.
  const float dip_db = std::max({settings.repeat_dip_db, settings.modulation_share * song_swing, held_dip});
  std::vector<int> valleys = valleys_of(dip_db);
  if (settings.click_rise_db > 0.0f && length >= 8 && note > 0 && note + 1 < NoteCount) {
    // A note played again without a gap starts at its click (melody_click.h).
    const LegatoClick click{settings.click_rise_db, settings.click_reach_db, settings.click_dip_db};
    const auto own = [&](int f) { return note_strength(level_rows + std::size_t(f) * row_stride, note, 0); };
    add_click_splits(level_rows, row_stride, first, last, note, click, own, valleys);
  }
  int start = first;
  for (const int valley : valleys) {
    notes.push_back({start, valley, column});
    start = valley + 1;
  }
  notes.push_back({start, last, column});
}

}  // namespace sonarod::viewer
