// The group's re-entries after its rests, and how well each tempo period fits the gaps between
// them: where a choir's onsets are soft, the whole group coming back in at once tells the beat
// from its quavers and from a beat and a half, which its swelling notes leave open.
#pragma once

#include <vector>

#include "viewer/analysis/beat_draft.h"

namespace sonarod::viewer {

// The group's re-entries: the onset peaks of at least `strength`, one within any `shortest` frames.
std::vector<int> reentries(const std::vector<float>& onsets, float strength, int shortest);

// How near whole numbers of beats a gap counted as `beats` beats lies (0..1, 1 on a whole number,
// 0.5 what any period scores on average), when the tempo may drift by `drift` of a beat per beat
// across the gap: the fit is averaged over counts spread evenly by ±drift × beats, so a count of
// many beats, which a slightly wrong or drifting tempo moves by more, tells less than a short one.
double whole_beat_fit(double beats, double drift);

// Weighs each step's periods (observation: steps × states, state k the period low + k) by how near
// whole numbers of beats the gaps between successive re-entries `entries` whose middle lies within
// settings.reentry_reach_frames of the step are: the beats counted along `periods` (every frame's
// period of the path's first reading `path`) and scaled by the period in question against the
// first reading at the step, so that a gap through rubato is counted with the tempo the path
// follows there. The mean fit (whole_beat_fit, with settings.reentry_drift) is taken to the power
// settings.reentry_fit_power, in the share `soft_share`.
void weigh_by_reentries(std::vector<float>& observation, const std::vector<float>& path,
                        const std::vector<float>& periods, const std::vector<int>& entries, int step, int low,
                        int states, const BeatDraftSettings& settings, float soft_share);

}  // namespace sonarod::viewer
