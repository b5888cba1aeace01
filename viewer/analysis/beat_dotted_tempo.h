// The tempo of rhythms in dotted-beat cells, seen in the whole recording's autocorrelation of the
// onsets: a dotted beat divides into three quavers, so half of it falls between two quavers, where
// a beat of its own would have its onsets.
#pragma once

#include <vector>

#include "viewer/analysis/beat_draft.h"

namespace sonarod::viewer {

// How surely `period` (frames) lies between the quavers, a quaver and a half (half a dotted beat),
// 0..1, from `whole`, the autocorrelation of the onsets a lag over the whole recording: the
// autocorrelation there lies under that at four thirds of it (the pair of quavers) by
// settings.half_dotted_lead_none or more (wholly from half_dotted_lead_full), and under that at
// twice it (the dotted beat it halves).
float half_dotted_share(const std::vector<double>& whole, int period, const BeatDraftSettings& settings);

// Where the tempo path `path` (a period a step, frames) settles on a quaver and a half (its median
// period half_dotted_share), the factor by which each period's observation (`preference[k]` the
// preference of period `low + k`) is weighed so that every period between the quavers is preferred
// no more than the dotted beat it halves: its onsets are the dotted beat's, helped into it by the
// tempogram's double, and no beat is felt between quavers. Empty where the path is elsewhere (a
// path of beats or of their quavers is left as it is).
std::vector<float> dotted_half_factors(const std::vector<double>& whole, const std::vector<float>& path,
                                       const std::vector<float>& preference, int low,
                                       const BeatDraftSettings& settings);

}  // namespace sonarod::viewer
