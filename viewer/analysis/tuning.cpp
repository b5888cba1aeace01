#include "viewer/analysis/tuning.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

#include "platform/audio/recording_source.h"
#include "viewer/analysis/fourier_transform.h"

namespace sonarod::viewer {
namespace {

constexpr double LowestPeakHz = 100.0;   // below, a bin spans too many cents
constexpr double HighestPeakHz = 4200.0; // about C8, the bank's top note
constexpr double PeakFloor = 1.0e-5;     // a peak counts down to 50 dB below the excerpt's strongest
constexpr double PeakContrast = 10.0;    // and must stand 10 dB above the bins 4 away on both sides
constexpr double SilentPower = 1.0e-9;   // an excerpt whose strongest bin is this weak is silence
constexpr int HistogramBins = 200;       // half a cent each
constexpr double SmoothingCents = 3.0;   // the histogram's Gaussian smoothing
constexpr double MeanReachCents = 20.0;  // peaks this near the histogram's summit refine it
constexpr int MaxExcerpts = 96;
// Harmonics 3, 5, 7 and 9 lie +2, −14, −31 and +4 cents off the grid of their note; a peak at such a
// harmonic's interval above another peak of the excerpt (within 1 cent: a tempered fifth is 2 cents
// from 3:2) is taken for one and counted at its note's place on the grid.
constexpr int OddHarmonics[] = {3, 5, 7, 9};
constexpr double HarmonicToleranceCents = 1.0;
constexpr double ShapeToleranceDb = 0.5;  // a peak's neighbours within this of the window's shape
// When the steady peaks' weights sum to less than this much an excerpt (each excerpt's strongest
// peak weighs 1; a solo reaches 0.4 and more, a choir whose voices beat and waver 0.1), the clear
// peaks without the window's shape count too, each with the square of its weight (its power
// relative to the excerpt's strongest): the loudest voice leads, the inner voices still count (a
// peak 6 dB below the strongest weighs 0.25), as they do in what the choir sounds like.
constexpr double WaveringBelowShare = 0.25;
constexpr double WaveringPower = 2.0;
// A wavering peak's place is the power-weighted centre of the spectrum within this many cents of it
// (at least 2 bins either side, the Hann window's main lobe), recentred until it settles.
constexpr double WaveringReachCents = 30.0;
constexpr int WaveringPasses = 4;
// Where the wavering peaks count, the summit is refined by the peaks within this many cents of it
// (elsewhere MeanReachCents): sung voices may sound 30 cents apart from key to key (a SoundFont's
// choir samples do), and the peaks on both sides of the summit belong to the tuning heard.
constexpr double WaveringMeanReachCents = 40.0;
// The loudest partials of each excerpt (within 6 dB of its strongest, steady or wavering, each with
// its power) are mostly the lead's. Where the lead sounds off its accompaniment (samples a few cents
// off their keys over partials in tune with one another), what one hears follows the louder lead:
// the summit of these partials alone, refined over the wavering reach, moves the estimate towards
// it, not at all while the two lie within LeadBlendFromCents, wholly from LeadBlendToCents apart.
constexpr double LeadShare = 0.5;
constexpr double LeadPower = 2.0;
constexpr double LeadBlendFromCents = 1.5;
constexpr double LeadBlendToCents = 3.5;

// The Hann window's transform at `bins` from a sinusoid's frequency, in dB (0 at the sinusoid).
double lobe_db(double bins) {
  const double x = std::abs(bins);
  if (x < 1e-9) return 0.0;
  if (std::abs(x - 1.0) < 1e-9) return 20.0 * std::log10(0.5);
  return 20.0 * std::log10(std::abs(std::sin(std::numbers::pi * x) / (std::numbers::pi * x * (1.0 - x * x))));
}

// The power `p` relative to `reference`, in dB.
double power_db(double p, double reference) {
  return 10.0 * std::log10((p + 1e-30) / reference);
}

// The power-weighted centre, in bins, of the powers `p` (valid from `low` to `high`) within
// `reach_cents` of a peak at bin `centre`, recentred `WaveringPasses` times. For one partial the
// spectrum's centre of power is the mean of its momentary frequency over the window: the middle of
// a vibrato or of a beating, where the summit of the spread shows only its strongest moment.
double centre_of_power(const float* p, double centre, int low, int high, double reach_cents) {
  const double widen = std::exp2(reach_cents / 1200.0) - 1.0;
  for (int pass = 0; pass < WaveringPasses; ++pass) {
    const double half = std::max(2.0, centre * widen);
    const int from = std::max(low, static_cast<int>(std::ceil(centre - half)));
    const int to = std::min(high, static_cast<int>(std::floor(centre + half)));
    double sum = 0.0, weighted = 0.0;
    for (int k = from; k <= to; ++k) {
      sum += p[k];
      weighted += double(p[k]) * k;
    }
    if (sum <= 0.0) break;
    centre = weighted / sum;
  }
  return centre;
}

// The distance of `cents` from the nearest multiple of 100, in [−50, 50).
double fold(double cents) {
  return cents - 100.0 * std::floor((cents + 50.0) / 100.0);
}

}  // namespace

int tuning_excerpt_length(int sample_rate) {
  const int exponent = static_cast<int>(std::lround(std::log2(std::max(sample_rate, 1000) * 0.37)));
  return 1 << std::clamp(exponent, 8, 16);
}

void TuningFold::add_excerpt(const float* samples, int count, int sample_rate) {
  if (static_cast<int>(window_.size()) != count) {
    window_.resize(count);
    for (int n = 0; n < count; ++n) window_[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / count));
  }
  std::vector<std::complex<float>> values(count);
  for (int n = 0; n < count; ++n) values[n] = samples[n] * window_[n];
  fourier_transform(values.data(), std::size_t(count));
  const int half = count / 2;
  spectrum_.resize(half + 1);
  for (int k = 0; k <= half; ++k) spectrum_[k] = std::norm(values[k]);

  const double bin_hz = double(sample_rate) / count;
  const int first = std::max(5, static_cast<int>(LowestPeakHz / bin_hz));
  const int last = std::min(half - 5, static_cast<int>(HighestPeakHz / bin_hz) + 1);
  if (first >= last) return;
  const float strongest = *std::max_element(spectrum_.begin() + first, spectrum_.begin() + last + 1);
  // Powers are those of full-scale samples (±1) summed over the window.
  if (strongest < SilentPower * count * count) return;
  ++excerpts_;
  const float floor = static_cast<float>(strongest * PeakFloor);
  const float* p = spectrum_.data();
  found_.clear();
  for (int k = first; k <= last; ++k) {
    if (p[k] < floor || p[k] <= p[k - 1] || p[k] < p[k + 1] || p[k] < p[k - 2] || p[k] < p[k + 2]) continue;
    if (p[k] < PeakContrast * p[k - 4] || p[k] < PeakContrast * p[k + 4]) continue;
    // A parabola through the log powers: the peak's offset from bin k in bins.
    const double a = std::log(double(p[k - 1]) + 1e-30);
    const double b = std::log(double(p[k]));
    const double c = std::log(double(p[k + 1]) + 1e-30);
    const double curvature = a - 2.0 * b + c;
    const double offset = curvature < 0.0 ? std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5) : 0.0;
    // A steady partial alone in its bins has the window's own shape: both neighbours where the
    // window's transform puts them at this offset. A partial that beats with another, glides or is
    // smeared by vibrato does not, and its frequency would not be its own: it is placed at its
    // neighbourhood's centre of power instead.
    const bool steady =
        std::abs(lobe_db(1.0 + offset) - lobe_db(offset) - power_db(p[k - 1], p[k])) <= ShapeToleranceDb &&
        std::abs(lobe_db(1.0 - offset) - lobe_db(offset) - power_db(p[k + 1], p[k])) <= ShapeToleranceDb;
    const double bin = steady ? k + offset : centre_of_power(p, k + offset, 1, half - 1, WaveringReachCents);
    const double cents = 1200.0 * std::log2(bin * bin_hz / 440.0);
    found_.push_back({cents, cents, std::sqrt(p[k] / strongest), steady});
  }
  // The centres of wavering peaks may pass a neighbour's place: the partners are sought in order.
  std::sort(found_.begin(), found_.end(), [](const FoundPeak& a, const FoundPeak& b) { return a.cents < b.cents; });
  place_on_notes();
  for (const FoundPeak& peak : found_) {
    const float cents = static_cast<float>(fold(peak.note_cents));
    (peak.steady ? peaks_ : wavering_).push_back({cents, peak.weight});
    if (peak.weight >= LeadShare) lead_.push_back({cents, static_cast<float>(std::pow(peak.weight, LeadPower))});
  }
}

// Moves each peak that stands an odd harmonic's interval (3, 3:2, 5, 5:2, 5:4, ...) above a lower
// peak onto the grid of that peak's note: its place is the lower peak's place plus the measured
// interval's difference from the harmonic's. Chains (the 15th harmonic 5:4 above the 12th, itself 3:2
// above the 8th) so all come to their note's place.
void TuningFold::place_on_notes() {
  static const std::vector<double> intervals = [] {
    std::vector<double> result;
    for (int harmonic : OddHarmonics)
      for (int octave = 1; octave < harmonic; octave *= 2) result.push_back(1200.0 * std::log2(double(harmonic) / octave));
    return result;
  }();
  // The peaks come in rising frequency: a lower partner is placed before the peak that refers to it.
  // A steady peak is placed only by a steady partner; a wavering one by any.
  for (std::size_t i = 0; i < found_.size(); ++i) {
    const auto end = found_.begin() + static_cast<long>(i);
    for (double interval : intervals) {
      const double target = found_[i].cents - interval;
      auto partner = std::lower_bound(found_.begin(), end, target - HarmonicToleranceCents,
                                      [](const FoundPeak& peak, double cents) { return peak.cents < cents; });
      while (partner != end && partner->cents <= target + HarmonicToleranceCents && found_[i].steady && !partner->steady)
        ++partner;
      if (partner == end || partner->cents > target + HarmonicToleranceCents) continue;
      found_[i].note_cents = partner->note_cents + (found_[i].cents - partner->cents - interval);
      break;
    }
  }
}

TuningEstimate TuningFold::estimate() const {
  double steady_weight = 0.0;
  for (const Peak& peak : peaks_) steady_weight += peak.weight;
  TuningEstimate result;
  if (steady_weight >= WaveringBelowShare * excerpts_ || wavering_.empty()) {
    result = summit_of(peaks_, MeanReachCents);
  } else {
    // Few steady partials (voices that beat and waver, vibrato throughout): the wavering peaks count
    // too, each at the centre of its vibrato or beating, weighted by its power.
    std::vector<Peak> all = peaks_;
    for (const Peak& peak : wavering_) all.push_back({peak.cents, static_cast<float>(std::pow(peak.weight, WaveringPower))});
    result = summit_of(all, WaveringMeanReachCents);
  }
  if (!lead_.empty()) {
    const double toward_lead = fold(summit_of(lead_, WaveringMeanReachCents).cents - result.cents);
    const double share =
        std::clamp((std::abs(toward_lead) - LeadBlendFromCents) / (LeadBlendToCents - LeadBlendFromCents), 0.0, 1.0);
    double cents = fold(result.cents + share * toward_lead);
    if (cents == -50.0) cents = 50.0;
    result.cents = cents;
  }
  result.steady_weight = steady_weight;
  return result;
}

TuningEstimate TuningFold::summit_of(const std::vector<Peak>& peaks, double reach_cents) {
  TuningEstimate result;
  if (peaks.empty()) return result;
  // The circular histogram of the folded distances, half a cent a bin, smoothed.
  constexpr double BinCents = 100.0 / HistogramBins;
  std::vector<double> histogram(HistogramBins, 0.0);
  for (const Peak& peak : peaks) {
    const double position = (peak.cents + 50.0) / BinCents;
    const int below = static_cast<int>(std::floor(position));
    const double share = position - below;
    histogram[(below % HistogramBins + HistogramBins) % HistogramBins] += peak.weight * (1.0 - share);
    histogram[((below + 1) % HistogramBins + HistogramBins) % HistogramBins] += peak.weight * share;
  }
  const int reach = static_cast<int>(std::ceil(3.0 * SmoothingCents / BinCents));
  int summit = 0;
  double summit_value = -1.0;
  for (int i = 0; i < HistogramBins; ++i) {
    double value = 0.0;
    for (int d = -reach; d <= reach; ++d) {
      const double x = d * BinCents / SmoothingCents;
      value += histogram[((i + d) % HistogramBins + HistogramBins) % HistogramBins] * std::exp(-0.5 * x * x);
    }
    if (value > summit_value) {
      summit_value = value;
      summit = i;
    }
  }
  const double centre = summit * BinCents - 50.0;
  // The strength-weighted mean of the peaks near the summit, as distances from it.
  double near_weight = 0.0;
  double near_sum = 0.0;
  double total = 0.0;
  for (const Peak& peak : peaks) {
    total += peak.weight;
    const double distance = fold(peak.cents - centre);
    if (std::abs(distance) <= reach_cents) {
      near_weight += peak.weight;
      near_sum += peak.weight * distance;
    }
  }
  double cents = centre + (near_weight > 0.0 ? near_sum / near_weight : 0.0);
  cents = fold(cents);
  if (cents == -50.0) cents = 50.0;
  result.cents = cents;
  result.agreement = total > 0.0 ? near_weight / total : 0.0;
  result.peaks = static_cast<int>(peaks.size());
  return result;
}

TuningEstimate estimate_tuning(const float* samples, std::size_t count, int sample_rate) {
  const int length = tuning_excerpt_length(sample_rate);
  TuningFold fold_of_peaks;
  std::vector<float> excerpt(length, 0.0f);
  if (count <= static_cast<std::size_t>(length)) {
    std::copy_n(samples, count, excerpt.begin());
    fold_of_peaks.add_excerpt(excerpt.data(), length, sample_rate);
    return fold_of_peaks.estimate();
  }
  const std::size_t room = count - length;
  const int excerpts = static_cast<int>(std::min<std::size_t>(MaxExcerpts, count / length));
  for (int i = 0; i < excerpts; ++i) {
    const std::size_t start = excerpts == 1 ? room / 2 : room * i / (excerpts - 1);
    fold_of_peaks.add_excerpt(samples + start, length, sample_rate);
  }
  return fold_of_peaks.estimate();
}

std::optional<TuningEstimate> estimate_recording_tuning(const std::string& path, std::string& error) {
  platform::RecordingSource source;
  switch (source.open(path)) {
    case platform::PcmOpenResult::Ok:
      break;
    case platform::PcmOpenResult::CannotOpen:
      error = common::translated(TuningCannotOpenMessage);
      return std::nullopt;
    case platform::PcmOpenResult::Unsupported:
      error = common::translated(TuningUnreadableMessage);
      return std::nullopt;
  }
  const platform::PcmFormat format = source.format();
  const int channels = std::max(1, format.channel_count);
  const int length = tuning_excerpt_length(format.sample_rate);
  const std::int64_t frames = std::max<std::int64_t>(format.frame_count, 0);
  const std::int64_t room = std::max<std::int64_t>(frames - length, 0);
  const int excerpts = static_cast<int>(std::clamp<std::int64_t>(frames / length, 1, MaxExcerpts));
  std::vector<std::int16_t> interleaved(static_cast<std::size_t>(length) * channels);
  std::vector<float> excerpt(length);
  TuningFold fold_of_peaks;
  for (int i = 0; i < excerpts; ++i) {
    const std::int64_t start = excerpts == 1 ? room / 2 : room * i / (excerpts - 1);
    source.read(start, length, interleaved.data());
    for (int n = 0; n < length; ++n) {
      int sum = 0;
      for (int ch = 0; ch < channels; ++ch) sum += interleaved[static_cast<std::size_t>(n) * channels + ch];
      excerpt[n] = static_cast<float>(sum / (32768.0 * channels));
    }
    fold_of_peaks.add_excerpt(excerpt.data(), length, format.sample_rate);
  }
  return fold_of_peaks.estimate();
}

std::string cents_text(double cents) {
  char text[32];
  const double rounded = std::round(cents * 10.0) / 10.0;
  std::snprintf(text, sizeof text, "%+.1f cents", rounded == 0.0 ? 0.0 : rounded);
  return text;
}

}  // namespace sonarod::viewer
