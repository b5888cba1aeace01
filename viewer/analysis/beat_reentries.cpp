/*
 * Finds peaks in an onset curve and uses the gaps between them to weigh tempo periods.
 * beat_periods calls it between two searches: the first path supplies the beat count of each gap,
 * and the observation, scaled down in place, feeds the second search.
 */
#include "viewer/analysis/beat_reentries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonarod::viewer {

std::vector<int> reentries(const std::vector<float>& onsets, float strength, int shortest) {
  std::vector<int> found;
  for (std::size_t f = 1; f + 1 < onsets.size(); ++f) {
    // A plateau counts once, at its last frame; the curve's first and last frames never count.
    if (onsets[f] < strength || onsets[f] < onsets[f - 1] || onsets[f] <= onsets[f + 1]) continue;
    // The earlier peak stays, even when a stronger one follows too soon.
    if (!found.empty() && int(f) - found.back() < shortest) continue;
    found.push_back(int(f));
  }
  return found;
}

double whole_beat_fit(double beats, double drift) {
  // The mean of cos(2π(beats + u)) for u even over ±drift × beats is cos(2π beats) × sinc.
  const double spread = 2.0 * std::numbers::pi * std::max(drift, 0.0) * beats;
  const double damping = spread > 1.0e-9 ? std::sin(spread) / spread : 1.0;
  // With no drift, 2 beats score 1 and 1.5 score 0; with a drift of 0.25, 2 beats give a spread of
  // π and score 0.5.
  return 0.5 + 0.5 * damping * std::cos(2.0 * std::numbers::pi * beats);
}

void weigh_by_reentries(std::vector<float>& observation, const std::vector<float>& path,
                        const std::vector<float>& periods, const std::vector<int>& entries, int step, int low,
                        int states, const BeatDraftSettings& settings, float soft_share) {
  // beats_before[f]: the first reading's beats from frame 0 to frame f.
  std::vector<double> beats_before(periods.size() + 1, 0.0);
  for (std::size_t f = 0; f < periods.size(); ++f)
    beats_before[f + 1] = beats_before[f] + 1.0 / std::max(double(periods[f]), 1.0);
  std::vector<double> gap_beats, gap_middle;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    gap_beats.push_back(beats_before[std::size_t(entries[i])] - beats_before[std::size_t(entries[i - 1])]);
    gap_middle.push_back(0.5 * (entries[i] + entries[i - 1]));
  }
  std::vector<double> near;
  for (std::size_t s = 0; s < path.size(); ++s) {
    const double centre = double(s) * step + step / 2.0;
    near.clear();
    for (std::size_t i = 0; i < gap_beats.size(); ++i)
      if (std::abs(gap_middle[i] - centre) <= settings.reentry_reach_frames) near.push_back(gap_beats[i]);
    // A step with no gap in reach keeps its observation unchanged.
    if (near.empty()) continue;
    float* row = observation.data() + s * std::size_t(states);
    for (int k = 0; k < states; ++k) {
      // Against a path period of 40, a period of 20 counts a 3-beat gap as 6.
      const double scale = double(path[s]) / double(k + low);
      double fit = 0;
      for (double beats : near) fit += whole_beat_fit(beats * scale, settings.reentry_drift);
      // The factor lies between 1 - soft_share and 1, so a poor fit lowers a period but a good one
      // never raises it.
      row[k] *= 1.0f - soft_share * (1.0f - float(std::pow(fit / double(near.size()), settings.reentry_fit_power)));
    }
  }
}

}  // namespace sonarod::viewer
