/*
 * Cuts both lists to their common span, then pairs beats in one forward pass with an index into
 * each. Both lists must ascend, because their ends set the span and the pass never turns back.
 */
#include "tools/beat_score.h"

#include <algorithm>
#include <cmath>

namespace sonarod::tools {

BeatScore score_beats(const std::vector<double>& reference, const std::vector<double>& drafted, double tolerance_s) {
  BeatScore score;
  if (reference.empty() || drafted.empty()) {
    score.reference = int(reference.size());
    score.drafted = int(drafted.size());
    return score;
  }
  const double from = std::max(reference.front(), drafted.front()) - tolerance_s;
  const double to = std::min(reference.back(), drafted.back()) + tolerance_s;
  std::vector<double> truth, draft;
  for (double t : reference)
    if (t >= from && t <= to) truth.push_back(t);
  for (double t : drafted)
    if (t >= from && t <= to) draft.push_back(t);
  score.reference = int(truth.size());
  score.drafted = int(draft.size());
  std::size_t i = 0, j = 0;
  while (i < truth.size() && j < draft.size()) {
    if (std::abs(truth[i] - draft[j]) <= tolerance_s) {
      ++score.matched, ++i, ++j;
    } else if (truth[i] < draft[j]) {
      // The earlier beat can match nothing later in the other list, so it is dropped: with 0.07,
      // truth 1.0 against draft 1.1 moves on to the next truth.
      ++i;
    } else {
      ++j;
    }
  }
  return score;
}

}  // namespace sonarod::tools
