#include "viewer/analysis/beat_lead.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sonarod::viewer {
namespace {

// A note counts with its length in quavers, up to this many (a dotted minim of a bar of 6/8).
constexpr double LeadLongestWeight = 6.0;

}  // namespace

QuaverGrouping lead_quaver_grouping(const std::vector<DraftNote>& notes, const std::vector<int>& beats) {
  QuaverGrouping grouping;
  if (beats.size() < 2) return grouping;
  std::array<double, 3> threes{};
  std::array<double, 2> twos{};
  double total = 0;
  std::size_t i = 0;
  for (const DraftNote& note : notes) {
    const int onset = note.first_frame;
    if (onset < beats.front() || onset >= beats.back()) continue;
    while (i + 2 < beats.size() && beats[i + 1] <= onset) ++i;
    const double gap = double(std::max(beats[i + 1] - beats[i], 1));
    const double position = 2.0 * (double(i) + double(onset - beats[i]) / gap);  // in quavers
    const long quaver = std::lround(position);
    const double weight = std::clamp(2.0 * double(note.last_frame - note.first_frame + 1) / gap, 0.0, LeadLongestWeight);
    threes[std::size_t(quaver % 3)] += weight;
    twos[std::size_t(quaver % 2)] += weight;
    total += weight;
    ++grouping.notes;
  }
  if (total <= 0) return grouping;
  const auto most = std::max_element(threes.begin(), threes.end());
  grouping.threes = 3.0 * *most / total;
  grouping.phase = int(most - threes.begin());
  grouping.twos = 2.0 * std::max(twos[0], twos[1]) / total;
  return grouping;
}

}  // namespace sonarod::viewer
