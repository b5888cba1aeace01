// Scoring drafted beats against the beats a test song was played with: the beat F-measure, the
// downbeats.
#pragma once

#include <vector>

#include "tools/test_song.h"

namespace sonarod::tools {

struct BeatScore {
  int reference = 0;  // true beats within the scored span
  int drafted = 0;    // drafted beats within the scored span
  int matched = 0;    // pairs within the tolerance, each beat once
  double precision() const { return drafted == 0 ? 0.0 : double(matched) / drafted; }
  double recall() const { return reference == 0 ? 0.0 : double(matched) / reference; }
  double f_measure() const {
    const double p = precision(), r = recall();
    return p + r == 0 ? 0.0 : 2 * p * r / (p + r);
  }
};

// Matches drafted to true beat times (seconds, ascending) one to one when they differ by at most
// `tolerance_s`, in time order (for points on a line the greedy order gives the largest matching
// when the tolerance is under half the smallest gap). Only beats within the span both lists cover
// (widened by the tolerance) count, so a draft that stops at the last note is not charged with the
// accompaniment's last bar, nor the truth with lines drawn before the music starts.
BeatScore score_beats(const std::vector<double>& reference, const std::vector<double>& drafted,
                      double tolerance_s = 0.07);

}  // namespace sonarod::tools
