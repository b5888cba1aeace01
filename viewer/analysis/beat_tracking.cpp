#include "viewer/analysis/beat_tracking.h"

#include "viewer/analysis/beat_reentries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "viewer/analysis/beat_dotted_tempo.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

constexpr float Impossible = -1.0e30f;

float loudest_level(const float* row) {
  return *std::max_element(row + FirstNoteColumn, row + FirstNoteColumn + NoteCount);
}

// The value at fraction `share` (0..1) of the sorted values.
float percentile(std::vector<float> values, double share) {
  if (values.empty()) return 0;
  const auto k = std::size_t(std::clamp(share, 0.0, 1.0) * double(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(k), values.end());
  return values[k];
}

// Minus the running mean of 51 frames (a steady stream of small rises, a crescendo or noise, is not
// an onset), never negative, scaled to a standard deviation of 1.
std::vector<float> standardised_rises(const std::vector<float>& rise) {
  const int frame_count = int(rise.size());
  std::vector<float> onsets(rise.size(), 0.0f);
  constexpr int Half = 25;
  double running = 0;
  int count = 0;
  for (int f = 0; f < std::min(Half, frame_count); ++f) running += rise[std::size_t(f)], ++count;
  for (int f = 0; f < frame_count; ++f) {
    if (f + Half < frame_count) running += rise[std::size_t(f + Half)], ++count;
    if (f - Half - 1 >= 0) running -= rise[std::size_t(f - Half - 1)], --count;
    onsets[std::size_t(f)] = std::max(0.0f, rise[std::size_t(f)] - float(running / count));
  }
  double sum = 0, squares = 0;
  for (float o : onsets) sum += o, squares += double(o) * o;
  const double mean = frame_count > 0 ? sum / frame_count : 0.0;
  const double deviation = frame_count > 0 ? std::sqrt(std::max(0.0, squares / frame_count - mean * mean)) : 0.0;
  if (deviation > 0)
    for (float& o : onsets) o = float(o / deviation);
  return onsets;
}

float loudest_of(const float* level_rows, int row_stride, int frame_count) {
  float top = ResetLevel;
  for (int f = 0; f < frame_count; ++f) top = std::max(top, loudest_level(level_rows + std::size_t(f) * row_stride));
  return top;
}

// The listener's preference for a beat of `period` frames: a log-normal weight around the
// preferred period.
float preference_of(double period, const BeatDraftSettings& settings) {
  const double octaves = std::log2(period / double(settings.preferred_period_frames)) / settings.preference_octaves;
  return float(std::exp(-0.5 * octaves * octaves));
}

// How surely a period is a dotted beat (0..1): its rhythm cells (a dotted crotchet, a crotchet
// and a quaver, three quavers) repeat at the dotted beat, while the quavers' grid also repeats at
// two and four of them, the pair of quavers and the two pairs. When the autocorrelation at the
// period leads that at two thirds and four thirds of it by `dotted_lead_none` or more (up to
// `dotted_lead_full`), and those are themselves a fair share of it (the grid of thirds is there,
// not a period whose thirds fall between the notes), the period is grouped in threes.
float dotted_share(const std::vector<double>& lag, int period, const BeatDraftSettings& settings) {
  if (settings.dotted_lead_full <= 0 || 4 * period / 3 + 1 >= int(lag.size())) return 0.0f;
  const double at = strongest_near(lag, period);
  const double pair = strongest_near(lag, 2.0 * period / 3.0);
  const double pairs = strongest_near(lag, 4.0 * period / 3.0);
  const double thirds = std::max(pair, pairs);
  if (at <= 0 || std::min(pair, pairs) < settings.dotted_grid_share * at) return 0.0f;
  // The quavers divide the period in three, not in two (where a simple beat has its quavers).
  if (strongest_near(lag, period / 2.0) >= strongest_near(lag, period / 3.0)) return 0.0f;
  const double lead = at / thirds;
  const double span = std::max(1.0e-6, double(settings.dotted_lead_full - settings.dotted_lead_none));
  return float(std::clamp((lead - settings.dotted_lead_none) / span, 0.0, 1.0));
}

// The Viterbi path of periods through `observation` (steps × states, state k the period low + k):
// the path that collects the most observation less `change` (states × states) at every step.
std::vector<float> period_path(const std::vector<float>& observation, const std::vector<float>& change, int steps,
                               int states, int low) {
  std::vector<float> score(observation.begin(), observation.begin() + states);
  std::vector<float> next(static_cast<std::size_t>(states));
  std::vector<int> from(std::size_t(steps) * states, 0);
  for (int s = 1; s < steps; ++s) {
    for (int b = 0; b < states; ++b) {
      float best = Impossible;
      int best_a = b;
      for (int a = 0; a < states; ++a) {
        const float value = score[std::size_t(a)] - change[std::size_t(a) * states + b];
        if (value > best) best = value, best_a = a;
      }
      next[std::size_t(b)] = best + observation[std::size_t(s) * states + b];
      from[std::size_t(s) * states + b] = best_a;
    }
    score.swap(next);
  }
  std::vector<float> path(static_cast<std::size_t>(steps));
  int state = int(std::max_element(score.begin(), score.end()) - score.begin());
  for (int s = steps - 1; s >= 0; --s) {
    path[std::size_t(s)] = float(state + low);
    state = from[std::size_t(s) * states + state];
  }
  return path;
}

// Every frame's period, between the centres of the steps of `path`.
std::vector<float> frame_periods(const std::vector<float>& path, int step, int frames) {
  const int steps = int(path.size());
  std::vector<float> periods(static_cast<std::size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    const float position = (f - step / 2.0f) / step;
    const int s = std::clamp(int(std::floor(position)), 0, steps - 1);
    const int t = std::min(s + 1, steps - 1);
    const float share = std::clamp(position - s, 0.0f, 1.0f);
    periods[std::size_t(f)] = path[std::size_t(s)] * (1 - share) + path[std::size_t(t)] * share;
  }
  return periods;
}

}  // namespace

std::vector<float> new_note_strength(const float* level_rows, int row_stride, int frame_count, int window) {
  if (frame_count < 2) return std::vector<float>(std::size_t(std::max(frame_count, 0)), 0.0f);
  const float floor = loudest_of(level_rows, row_stride, frame_count) - 50.0f;
  window = std::max(window, 1);
  const std::size_t rows = std::size_t(NoteCount);
  auto level = [&](int f, std::size_t n) {
    return std::max(level_rows[std::size_t(f) * row_stride + FirstNoteColumn + n], floor);
  };
  // The louder of each row's and its neighbours' levels in the last `window` frames, a ring.
  std::vector<float> ring(std::size_t(window) * rows, floor);
  std::vector<float> rise(std::size_t(frame_count), 0.0f);
  std::vector<float> before(rows);
  for (int f = 0; f < frame_count; ++f) {
    if (f > 0) {
      std::fill(before.begin(), before.end(), floor);
      for (int k = 0; k < window; ++k) {
        const float* wide = ring.data() + std::size_t(k) * rows;
        for (std::size_t n = 0; n < rows; ++n) before[n] = std::max(before[n], wide[n]);
      }
      float sum = 0;
      for (std::size_t n = 0; n < rows; ++n) {
        float after = level(f, n);
        for (int g = f + 1; g <= f + 2 && g < frame_count; ++g) after = std::min(after, level(g, n));
        sum += std::max(0.0f, after - before[n]);
      }
      rise[std::size_t(f)] = sum;
    }
    float* wide = ring.data() + std::size_t(f % window) * rows;
    for (std::size_t n = 0; n < rows; ++n) {
      float value = level(f, n);
      if (n > 0) value = std::max(value, level(f, n - 1));
      if (n + 1 < rows) value = std::max(value, level(f, n + 1));
      wide[n] = value;
    }
  }
  return standardised_rises(rise);
}

std::vector<float> row_novelty(const float* level_rows, int row_stride, int frame_count, int span) {
  if (frame_count < 2) return std::vector<float>(std::size_t(std::max(frame_count, 0)), 0.0f);
  const float floor = loudest_of(level_rows, row_stride, frame_count) - 50.0f;
  const std::size_t rows = std::size_t(NoteCount);
  // sums[f]: every row's amplitude summed over frames 0..f-1.
  std::vector<double> sums((std::size_t(frame_count) + 1) * rows, 0.0);
  for (int f = 0; f < frame_count; ++f) {
    const float* row = level_rows + std::size_t(f) * row_stride + FirstNoteColumn;
    const double* from = sums.data() + std::size_t(f) * rows;
    double* to = sums.data() + std::size_t(f + 1) * rows;
    for (std::size_t n = 0; n < rows; ++n) to[n] = from[n] + std::pow(10.0, std::max(row[n], floor) / 20.0);
  }
  std::vector<float> change(std::size_t(frame_count), 0.0f);
  for (int f = 1; f < frame_count; ++f) {
    const std::size_t first = std::size_t(std::max(f - span, 0));
    const std::size_t middle = std::size_t(f);
    const std::size_t last = std::size_t(std::min(f + span, frame_count));
    double dot = 0, aa = 0, bb = 0;
    for (std::size_t n = 0; n < rows; ++n) {
      const double a = sums[middle * rows + n] - sums[first * rows + n];
      const double b = sums[last * rows + n] - sums[middle * rows + n];
      dot += a * b, aa += a * a, bb += b * b;
    }
    change[std::size_t(f)] = aa > 0 && bb > 0 ? float(1.0 - dot / std::sqrt(aa * bb)) : 0.0f;
  }
  return standardised_rises(change);
}

float onset_background(const std::vector<float>& onsets) {
  if (onsets.empty()) return 0;
  double sum = 0;
  for (float o : onsets) sum += o;
  return float(sum / double(onsets.size()));
}

float soft_onset_share(const std::vector<float>& onsets, const std::vector<float>& new_notes,
                       const BeatDraftSettings& settings) {
  const float background = onset_background(onsets);
  const float span = std::max(settings.soft_background_full - settings.soft_background_none, 1.0e-6f);
  const float by_background = std::clamp((background - settings.soft_background_none) / span, 0.0f, 1.0f);
  const float new_background = onset_background(new_notes);
  if (new_background <= 0) return by_background;
  const float ratio_span = std::max(settings.swell_ratio_full - settings.swell_ratio_none, 1.0e-6f);
  const float by_swells =
      std::clamp((background / new_background - settings.swell_ratio_none) / ratio_span, 0.0f, 1.0f);
  return std::max(by_background, by_swells);
}

std::vector<float> onset_strength(const float* level_rows, int row_stride, int frame_count) {
  if (frame_count < 2) return std::vector<float>(std::size_t(std::max(frame_count, 0)), 0.0f);
  const float floor = loudest_of(level_rows, row_stride, frame_count) - 50.0f;
  auto level = [&](int f, int n) {
    return std::max(level_rows[std::size_t(f) * row_stride + FirstNoteColumn + n], floor);
  };
  std::vector<float> rise(std::size_t(frame_count), 0.0f);
  for (int f = 1; f < frame_count; ++f) {
    float sum = 0;
    for (int n = 0; n < NoteCount; ++n) {
      float before = level(f - 1, n);
      if (n > 0) before = std::max(before, level(f - 1, n - 1));
      if (n + 1 < NoteCount) before = std::max(before, level(f - 1, n + 1));
      sum += std::max(0.0f, level(f, n) - before);
    }
    rise[std::size_t(f)] = sum;
  }
  return standardised_rises(rise);
}

SoundingSpan sounding_span(const float* level_rows, int row_stride, int frame_count) {
  SoundingSpan span;
  if (frame_count <= 0) return span;
  std::vector<float> loudest(static_cast<std::size_t>(frame_count));
  for (int f = 0; f < frame_count; ++f) loudest[std::size_t(f)] = loudest_level(level_rows + std::size_t(f) * row_stride);
  const float threshold = std::max(percentile(loudest, 0.95) - 35.0f, ResetLevel + 1.0f);
  for (int f = 0; f < frame_count; ++f) {
    if (loudest[std::size_t(f)] < threshold) continue;
    if (span.last < span.first) span.first = f;
    span.last = f;
  }
  return span;
}

std::vector<float> beat_periods(const std::vector<float>& onsets, const BeatDraftSettings& settings,
                                float anchor_period, float soft_share) {
  soft_share = std::clamp(soft_share, 0.0f, 1.0f);
  const int frames = int(onsets.size());
  const int low = settings.min_period_frames;
  const int high = settings.max_period_frames;
  const int states = high - low + 1;
  const int step = std::max(1, settings.tempo_step_frames);
  const int window = std::max(settings.tempo_window_frames, 2 * high + 2);
  const int steps = std::max(1, (frames + step - 1) / step);
  const int lag_count = 2 * high + 1;

  std::vector<float> hann(static_cast<std::size_t>(window));
  for (int i = 0; i < window; ++i)
    hann[std::size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / window));
  std::vector<float> preference(static_cast<std::size_t>(states));
  for (int p = low; p <= high; ++p) preference[std::size_t(p - low)] = preference_of(p, settings);

  // Observation of every step and period: the autocorrelation at the period, helped by the double
  // and the half, scaled so the step's best is 1, times the preference (below, once the whole
  // recording's autocorrelation is known).
  std::vector<float> observation(std::size_t(steps) * states);
  std::vector<double> lag(static_cast<std::size_t>(lag_count));
  std::vector<double> whole(static_cast<std::size_t>(lag_count), 0.0);  // summed over the steps
  std::vector<float> windowed(static_cast<std::size_t>(window));
  std::vector<float> strongest(static_cast<std::size_t>(steps));  // each step's best before scaling
  for (int s = 0; s < steps; ++s) {
    const int start = s * step + step / 2 - window / 2;
    for (int i = 0; i < window; ++i) {
      const int f = start + i;
      windowed[std::size_t(i)] = f >= 0 && f < frames ? onsets[std::size_t(f)] * hann[std::size_t(i)] : 0.0f;
    }
    for (int l = 0; l < lag_count; ++l) {
      double sum = 0;
      for (int i = 0; i + l < window; ++i) sum += double(windowed[std::size_t(i)]) * windowed[std::size_t(i + l)];
      lag[std::size_t(l)] = sum * window / double(window - l);
    }
    float best = 0;
    float* row = observation.data() + std::size_t(s) * states;
    for (int p = low; p <= high; ++p) {
      const double value = lag[std::size_t(p)] + 0.5 * lag[std::size_t(2 * p)] + 0.25 * lag[std::size_t(p / 2)];
      row[p - low] = float(std::max(0.0, value));
      best = std::max(best, row[p - low]);
    }
    strongest[std::size_t(s)] = best;
    for (int k = 0; k < states; ++k) row[k] = best > 0 ? row[k] / best : 0.0f;
    // Each window counts alike in the whole recording's autocorrelation, loud or soft.
    const double scale = lag[0] > 0 ? 1.0 / lag[0] : 0.0;
    for (int l = 0; l < lag_count; ++l) whole[std::size_t(l)] += lag[std::size_t(l)] * scale;
  }
  // The preference, where the whole recording's rhythm groups a period in threes, is that of two
  // thirds of it (the dotted beat is felt at the tempo of its pair of quavers).
  for (int k = 0; k < states; ++k) {
    const int p = k + low;
    const float share = dotted_share(whole, p, settings);
    if (share > 0) {
      const float felt = std::max(preference[std::size_t(k)], preference_of(2.0 * p / 3.0, settings));
      preference[std::size_t(k)] += share * (felt - preference[std::size_t(k)]);
    }
  }
  // Where the onsets are soft, a step whose window holds little onset (a few notes swelling in, the
  // end of the music) counts in proportion: the steps full of notes set the period, and the path
  // keeps it through the others.
  const float median_strongest = percentile(strongest, 0.5);
  for (int s = 0; s < steps; ++s) {
    const float held =
        median_strongest > 0 ? std::min(1.0f, strongest[std::size_t(s)] / median_strongest) : 1.0f;
    const float weight = 1.0f - soft_share * (1.0f - held);
    for (int k = 0; k < states; ++k)
      observation[std::size_t(s) * states + k] *= preference[std::size_t(k)] * weight;
  }

  // The Viterbi path of periods; a change costs per octave, more where the onsets are soft.
  const float change_cost = settings.tempo_change_cost * (1.0f + soft_share * (settings.soft_tempo_change_factor - 1.0f));
  std::vector<float> change(std::size_t(states) * states);
  for (int a = 0; a < states; ++a)
    for (int b = 0; b < states; ++b)
      change[std::size_t(a) * states + b] =
          change_cost * float(std::abs(std::log2(double(a + low) / double(b + low))));
  std::vector<float> path = period_path(observation, change, steps, states, low);
  // Where the onsets are soft, the group's re-entries after its rests tell the beat from 1.5 beats
  // and from two thirds of one, which a choir's swelling notes leave open: the path is found again
  // with each period weighed by how well the re-entries around each step fall on its beats.
  if (soft_share > 0) {
    const std::vector<int> entries = reentries(onsets, settings.reentry_strength, low);
    if (entries.size() >= 3) {
      weigh_by_reentries(observation, path, frame_periods(path, step, frames), entries, step, low, states,
                         settings, soft_share);
      path = period_path(observation, change, steps, states, low);
    }
  }
  // A path that settles between the quavers, on half a dotted beat, is found again with every such
  // period felt as the dotted beat it halves.
  const std::vector<float> factor = dotted_half_factors(whole, path, preference, low, settings);
  if (!factor.empty()) {
    for (std::size_t i = 0; i < observation.size(); ++i) observation[i] *= factor[i % std::size_t(states)];
    path = period_path(observation, change, steps, states, low);
  }

  if (anchor_period > 0) {
    const float median = percentile(path, 0.5);
    float best_factor = 1.0f;
    for (float factor : {1.0f, 2.0f, 0.5f, 3.0f, 1.0f / 3.0f, 1.5f, 2.0f / 3.0f}) {
      if (std::abs(std::log(median * factor / anchor_period)) < std::abs(std::log(median * best_factor / anchor_period)))
        best_factor = factor;
    }
    for (float& p : path) p *= best_factor;
  }

  return frame_periods(path, step, frames);
}

std::vector<int> beat_path(const std::vector<float>& onsets, const std::vector<float>& periods,
                           const std::vector<int>& anchors, float tightness) {
  const int frames = int(onsets.size());
  if (frames == 0) return {};
  std::vector<float> score(std::size_t(frames), Impossible);
  std::vector<int> from(std::size_t(frames), -1);
  std::vector<char> is_anchor(std::size_t(frames), 0);
  for (int a : anchors)
    if (a >= 0 && a < frames) is_anchor[std::size_t(a)] = 1;
  const int first_anchor = anchors.empty() ? frames : anchors.front();

  int last_anchor = -1;  // the last anchor before the frame in hand
  for (int t = 0; t < frames; ++t) {
    const float period = std::max(periods[std::size_t(t)], 2.0f);
    int earliest = t - int(std::lround(2 * period));
    int latest = t - int(std::lround(period / 2));
    if (is_anchor[std::size_t(t)]) {
      earliest = t - int(std::lround(3 * period));
      latest = t - 1;
    }
    earliest = std::max({earliest, last_anchor, 0});
    float best = t <= first_anchor ? 0.0f : Impossible;
    int best_from = -1;
    for (int tau = earliest; tau <= latest; ++tau) {
      if (score[std::size_t(tau)] <= Impossible) continue;
      const float gap = std::log(float(t - tau) / period);
      const float value = score[std::size_t(tau)] - tightness * gap * gap;
      if (value > best) best = value, best_from = tau;
    }
    // An anchor right after the previous one (closer than the window allows) still follows it.
    if (is_anchor[std::size_t(t)] && best_from < 0 && last_anchor >= 0 && score[std::size_t(last_anchor)] > Impossible) {
      const float gap = std::log(float(t - last_anchor) / period);
      best = score[std::size_t(last_anchor)] - tightness * gap * gap;
      best_from = last_anchor;
    }
    if (best > Impossible) {
      score[std::size_t(t)] = onsets[std::size_t(t)] + best;
      from[std::size_t(t)] = best_from;
    }
    if (is_anchor[std::size_t(t)]) last_anchor = t;
  }

  // The last beat: the best score within the last period, never before the last anchor.
  const float last_period = std::max(periods.back(), 2.0f);
  int end = -1;
  for (int t = std::max(last_anchor, frames - 1 - int(std::lround(last_period))); t < frames; ++t) {
    if (t < 0 || score[std::size_t(t)] <= Impossible) continue;
    if (end < 0 || score[std::size_t(t)] > score[std::size_t(end)]) end = t;
  }
  if (end < 0) end = last_anchor;
  std::vector<int> beats;
  for (int t = end; t >= 0; t = from[std::size_t(t)]) beats.push_back(t);
  std::reverse(beats.begin(), beats.end());
  return beats;
}

}  // namespace sonarod::viewer
