#include "viewer/analysis/beat_dotted.h"

#include <algorithm>
#include <limits>

#include "viewer/analysis/beat_tracking.h"

namespace sonarod::viewer {
namespace {

// A group in dotted-beat cells begins a note on nearly every dotted beat, and its phrases after a
// rest of one or two dotted beats begin on either of them: read as 3/4 at 1.5 times its tempo, it
// begins as many notes half-way through the second beat as on the second and third beats (1.35 to
// 3.0 on the tuning songs' quartets and choirs in cells), a group in 3/4 or 4/4 fewer there, on an
// off-beat quaver (at most 0.97 over the tuning songs, but 1.34 to 1.44 for one 20 s choir in 4/4
// whose bars of three are a grouping by chance).
constexpr double MiddleOverBeats = 1.0;
// The lead's dotted beats must lie this many spreads above an even spread (LeadDivision: the cells
// songs so read 3.3 to 5.3; the 4/4 choir above 1.1 and 1.6, while songs in 3/4 and 4/4 reach 4.6
// on their own, so neither cue alone tells), with at least LeadFewestNotes notes.
constexpr double LeadDottedEvidence = 2.5;
constexpr int LeadFewestNotes = 16;
// Bars of three needed to judge.
constexpr int FewestBars = 4;
// Beats whose median gap is at most QuaverBeatFrames (0.36 s) are no felt quarter beat, and their
// bars of three are one dotted beat when the bar choice's contrast reaches QuaverBarContrast. The
// piano's 6/8 so read has its bass and chords on every third quaver (contrast 0.38 and 0.51 on the
// tuning songs); groups in 3/4 and 4/4 whose beats were found at twice their tempo in bars of three
// reach 0.14 at most, their bars of three being a grouping by chance.
constexpr int QuaverBeatFrames = 18;
constexpr double QuaverBarContrast = 0.3;

}  // namespace

std::vector<int> two_dotted_beats_of_three(const std::vector<int>& beats, int phase, int& dotted_phase) {
  std::vector<int> dotted;
  dotted_phase = 0;
  for (std::size_t j = 0; j < beats.size(); ++j) {
    const int place = ((int(j) - phase) % 3 + 3) % 3;
    if (place == 0) {
      dotted.push_back(beats[j]);
    } else if (place == 1 && j + 1 < beats.size()) {
      if (dotted.empty()) dotted_phase = 1;
      dotted.push_back((beats[j] + beats[j + 1]) / 2);
    }
  }
  return dotted;
}

std::vector<int> every_third_beat(const std::vector<int>& beats, int phase) {
  std::vector<int> dotted;
  for (std::size_t j = std::size_t((phase % 3 + 3) % 3); j < beats.size(); j += 3) dotted.push_back(beats[j]);
  return dotted;
}

bool quavers_of_dotted_beats(const std::vector<int>& beats, double bar_contrast) {
  if (beats.size() < 2 || bar_contrast < QuaverBarContrast) return false;
  std::vector<int> gaps;
  for (std::size_t i = 1; i < beats.size(); ++i) gaps.push_back(beats[i] - beats[i - 1]);
  std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
  return gaps[gaps.size() / 2] <= QuaverBeatFrames;
}

double second_beat_middle_over_beats(const std::vector<float>& onsets, const std::vector<int>& beats, int phase) {
  double middle = 0, on_beats = 0;
  int bars = 0;
  for (std::size_t d = std::size_t(std::max(phase, 0)); d + 3 < beats.size(); d += 3, ++bars) {
    middle += strongest_near(onsets, 0.5 * double(beats[d + 1] + beats[d + 2]));
    on_beats += 0.5 * (strongest_near(onsets, double(beats[d + 1])) + strongest_near(onsets, double(beats[d + 2])));
  }
  if (bars < FewestBars) return 0;
  if (on_beats <= 0) return middle > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return middle / on_beats;
}

bool group_in_two_dotted_beats(const std::vector<float>& onsets, const std::vector<int>& beats, int phase,
                               const LeadDivision& lead) {
  return lead.notes >= LeadFewestNotes && lead.dotted_evidence() >= LeadDottedEvidence &&
         second_beat_middle_over_beats(onsets, beats, phase) >= MiddleOverBeats;
}

}  // namespace sonarod::viewer
