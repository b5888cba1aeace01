// The tuning of a recording: how far its A4 lies from 440 Hz, in cents.
//
// Excerpts spread over the recording are windowed (Hann) and transformed; every clear spectral
// peak between 100 Hz and 4.2 kHz gives its frequency to a fraction of a bin (a parabola through
// the log powers of the peak's bin and its neighbours). The peaks with the window's own shape count
// (a steady partial alone in its bins; not one that beats, glides or wavers with vibrato). Where
// they are few (a choir whose voices beat and waver), the other clear peaks count too, each at its
// neighbourhood's centre of power (the middle of its vibrato) and weighted by its power, and the
// summit is refined over a wider reach. Each frequency's distance from the nearest semitone of
// A4 = 440 Hz, folded into −50..+50 cents. A recording played in tune with
// itself puts most of its strength at one such distance: the estimate is the strongest point of
// the folded distances (a circular histogram, smoothed), refined to the strength-weighted circular
// mean of the peaks near it. A peak that stands an odd harmonic's interval (3, 3:2, 5:4, 7:4, 9:8
// ...) above another peak of its excerpt counts at that note's place, not at its own 2, 14 or 31
// cents off the grid; the peaks of noise spread over the circle and hardly move the mean. Where
// the loudest partials of the excerpts (mostly a lead's) lie a few cents from that summit, as a
// lead whose samples sound off their keys over an accompaniment in tune does, the estimate moves
// towards them: what one hears follows the louder part.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/translated_text.h"
#include "viewer/session/reference_pitch.h"

namespace sonarod::viewer {

struct TuningEstimate {
  double cents = 0.0;      // A4 − 440 Hz in cents, −50 < cents ≤ 50
  double agreement = 0.0;  // share of the peaks' strength within the refinement's reach (20 or 40 cents), 0..1
  int peaks = 0;           // the spectral peaks that were folded; 0: no pitched sound found
  double steady_weight = 0.0;  // the summed weight of the steady peaks (each excerpt's strongest: 1)

  bool found() const { return peaks > 0; }
  // The reference pitch of the recording's own tuning, to the nearest tenth of a hertz.
  ReferencePitch reference() const { return ReferencePitch::from_cents(cents); }
};

// The folded distances of spectral peaks, excerpt after excerpt.
class TuningFold {
 public:
  // Adds the peaks of one excerpt of `count` samples (a power of two, 256..65536) at `sample_rate`.
  void add_excerpt(const float* samples, int count, int sample_rate);
  TuningEstimate estimate() const;

 private:
  struct Peak {
    float cents;  // from the nearest semitone of 440 Hz, −50..50
    float weight;
  };
  struct FoundPeak {
    double cents;       // from A4 = 440 Hz
    double note_cents;  // the same, moved onto the grid of its note when it is an odd harmonic
    float weight;
    bool steady;        // the peak has the window's own shape
  };
  void place_on_notes();
  static TuningEstimate summit_of(const std::vector<Peak>& peaks, double reach_cents);
  std::vector<Peak> peaks_;     // the steady peaks
  std::vector<Peak> wavering_;  // the clear peaks without the window's shape
  std::vector<Peak> lead_;      // the peaks within 6 dB of their excerpt's strongest, weighted by power
  int excerpts_ = 0;            // the excerpts that were not silent
  std::vector<FoundPeak> found_;  // scratch: the peaks of the last excerpt
  std::vector<float> window_;    // the Hann window of the last excerpt length
  std::vector<float> spectrum_;  // scratch: the powers of the last excerpt
};

// The excerpt length for a sample rate: the power of two nearest 0.37 s (16384 at 44.1 kHz).
int tuning_excerpt_length(int sample_rate);

// The estimate from samples in memory (one channel): excerpts spread over all of them.
TuningEstimate estimate_tuning(const float* samples, std::size_t count, int sample_rate);

// The messages of a recording whose tuning cannot be estimated.
inline constexpr const char* TuningCannotOpenMessage = SONAROD_TEXT("Messages", "ファイルがオープンできません.");
inline constexpr const char* TuningUnreadableMessage = SONAROD_TEXT("Messages", "サポート外のファイルです");
inline constexpr const char* NoPitchedSoundMessage = SONAROD_TEXT("Messages", "音程のある音が見つかりません");

// The estimate of the recording at `path` (any file the viewer opens; the channels mixed), from
// at most 96 excerpts spread over it, so a long recording takes hardly longer than a short one.
// Nothing, with the translated message in `error`, when the file cannot be opened or read; an
// estimate that found() nothing for a recording without pitched sound.
std::optional<TuningEstimate> estimate_recording_tuning(const std::string& path, std::string& error);

// "+38.2 cents", "-4.0 cents", "+0.0 cents".
std::string cents_text(double cents);

}  // namespace sonarod::viewer
