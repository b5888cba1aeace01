/*
 * Measures on the whole recording's autocorrelation how surely a period is half a dotted beat, and
 * lowers such periods' weight only when the tempo path's median period is one itself.
 */
#include "viewer/analysis/beat_dotted_tempo.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/beat_tracking.h"

namespace sonarod::viewer {

float half_dotted_share(const std::vector<double>& whole, int period, const BeatDraftSettings& settings) {
  if (settings.half_dotted_lead_full <= 0 || 2 * period + 1 >= int(whole.size())) return 0.0f;
  const double at = strongest_near(whole, period);
  // For a period of 18 frames the quaver is 12, the pair 24 and the dotted beat 36.
  const double pair = strongest_near(whole, 4.0 * period / 3.0);
  const double dotted = strongest_near(whole, 2.0 * period);
  if (at <= 0 || dotted < at) return 0.0f;
  const double lead = pair / at;
  // The floor keeps the division finite when both settings are equal.
  const double span =
      std::max(1.0e-6, double(settings.half_dotted_lead_full - settings.half_dotted_lead_none));
  return float(std::clamp((lead - settings.half_dotted_lead_none) / span, 0.0, 1.0));
}

std::vector<float> dotted_half_factors(const std::vector<double>& whole, const std::vector<float>& path,
                                       const std::vector<float>& preference, int low,
                                       const BeatDraftSettings& settings) {
  if (path.empty()) return {};
  std::vector<float> sorted = path;
  std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
  if (half_dotted_share(whole, int(std::lround(sorted[sorted.size() / 2])), settings) <= 0) return {};
  const int states = int(preference.size());
  std::vector<float> factor(preference.size(), 1.0f);
  for (int k = 0; k < states; ++k) {
    // With low 15, k 5 is period 20 and its dotted beat, 40, is state 25.
    const int dotted = 2 * (low + k) - low;  // the state of the dotted beat it halves
    if (dotted >= states) break;
    const float share = half_dotted_share(whole, low + k, settings);
    if (share <= 0 || preference[std::size_t(k)] <= 0) continue;
    const float felt = std::min(preference[std::size_t(k)], preference[std::size_t(dotted)]);
    // Share slides the weighed preference towards felt: 0.8 against 0.4 at share 0.5 gives factor
    // 0.75, so 0.6. Since felt is a minimum, no factor exceeds 1.
    factor[std::size_t(k)] = 1.0f + share * (felt / preference[std::size_t(k)] - 1.0f);
  }
  return factor;
}

}  // namespace sonarod::viewer
