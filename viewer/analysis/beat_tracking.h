// The steps of the beat draft below the metre: the onset strength of the levels, the tempo as it
// changes, and the path of beats through the onsets.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "viewer/analysis/beat_draft.h"

namespace sonarod::viewer {

// The largest of `values` (onsets a frame, or an autocorrelation a lag) within one of `position`.
template <class Value>
Value strongest_near(const std::vector<Value>& values, double position) {
  const long centre = std::lround(position);
  Value best = 0;
  for (long i = centre - 1; i <= centre + 1; ++i)
    if (i >= 0 && i < long(values.size())) best = std::max(best, values[std::size_t(i)]);
  return best;
}

// The onset strength of every frame: the sum over the note rows of how far each row rises above
// the louder of its own and its neighbours' levels in the frame before (so vibrato and a slide do
// not count), levels floored 50 dB under the loudest, minus its local mean over about a second,
// never negative, scaled to a standard deviation of 1.
std::vector<float> onset_strength(const float* level_rows, int row_stride, int frame_count);

// The strength of new notes in every frame: the sum over the note rows of how far each row's level
// over the frame and the two after it stays above the loudest its own and its neighbours' levels
// reached in the `window` frames before. A held note whose level swings within the window (a
// choir's beating voices) hardly rises above its own recent peaks, however often it swells; a new
// note on another row does, even when it swells in slowly and the sum of all rows hardly rises. Levels floored
// 50 dB under the loudest, minus the local mean over about a second, never negative, scaled to a
// standard deviation of 1.
std::vector<float> new_note_strength(const float* level_rows, int row_stride, int frame_count, int window);

// How much the sound's spread over the note rows changes at every frame: one less the cosine of the
// rows' amplitudes summed over the `span` frames before and the `span` frames from it on; minus the
// local mean, never negative, scaled to a standard deviation of 1.
std::vector<float> row_novelty(const float* level_rows, int row_stride, int frame_count, int span);

// How much of an onset strength (scaled to a standard deviation of 1) is background: its mean. Sparse
// peaks over silence (struck or blown notes) give about 0.25, a stream of small rises between soft
// onsets 0.4 or more.
float onset_background(const std::vector<float>& onsets);

// The share (0..1) in which the strength of new notes (`new_notes`, new_note_strength) takes the
// place of `onsets` (the usual onset strength): the larger of the share by the background of
// `onsets` (none up to settings.soft_background_none, wholly from soft_background_full) and the
// share by how many times the new notes' background that background is (none up to
// settings.swell_ratio_none, wholly from swell_ratio_full). Struck, blown and sung solo notes are new
// notes nearly every time they rise (a ratio of 0.8 to 1.8); a choir's rises are mostly its voices'
// swells and beating on the notes they hold (2.1 to 2.5), whether its samples begin softly or not.
float soft_onset_share(const std::vector<float>& onsets, const std::vector<float>& new_notes,
                       const BeatDraftSettings& settings);

// The frames where the music sounds: first..last frame whose loudest note lies within 35 dB of the
// 95th percentile of the frames' loudest note. first > last when nothing sounds.
struct SoundingSpan {
  int first = 0;
  int last = -1;
};
SoundingSpan sounding_span(const float* level_rows, int row_stride, int frame_count);

// The local beat period of every frame in frames (fractional): a tempogram of `onsets` (the
// autocorrelation in Hann windows, each period also helped by its double and its half), weighted
// by the preference for periods near the preferred one (for a period whose autocorrelation over
// the whole recording says its rhythm is grouped in threes, the preference for two thirds of it:
// a dotted beat is felt at the tempo of its pair of quavers), and the Viterbi path of periods through it
// that changes least. `anchor_period`, when above 0, is a period the user tapped: the path is then
// moved by the factor of 2 or 3 (or none) that brings its median nearest to it. `soft_share` (0..1)
// is how far the onsets are those of soft, swelling notes (soft_onset_share): in that share each
// step counts by how much onset its window holds, the path is firmer, and the path is found again
// with each period weighed by how near whole numbers of its beats the gaps between the group's
// re-entries after its rests are. A path that settles between the quavers (a quaver and a half) is
// found again with such periods preferred no more than twice them (dotted_half_factors).
std::vector<float> beat_periods(const std::vector<float>& onsets, const BeatDraftSettings& settings,
                                float anchor_period = 0, float soft_share = 0);

// The beats: the path of frames through `onsets` that collects the most onset strength, less
// tightness × (ln(gap / period))² for each gap, with `periods` the local period of each frame.
// Every anchor (ascending frames) is a beat of the path; between two anchors the path runs from
// the one to the other. Without anchors the path starts and ends where it scores best.
std::vector<int> beat_path(const std::vector<float>& onsets, const std::vector<float>& periods,
                           const std::vector<int>& anchors, float tightness);

}  // namespace sonarod::viewer
