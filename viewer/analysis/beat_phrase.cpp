#include "viewer/analysis/beat_phrase.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/beat_lead.h"

namespace sonarod::viewer {
namespace {

// A rest between phrases lasts at least this many beats: within a phrase the notes are only
// shortened a little (a breath, a new bow), and a rest is a beat or more.
constexpr double PhraseRestBeats = 0.6;
// Phrases shorter than this many beats (a lone note, the end of the music) say nothing of the bar.
constexpr double ShortestPhraseBeats = 1.5;
// A phrase fits bars of a length when it lies within this many beats of a whole number of them: its
// last note ends a little early, and the drafted lead's onsets lie a frame or two off.
constexpr double PhraseSlackBeats = 0.5;
// The phrases tell the bar when at least this many count and the share fitting one length leads
// the share fitting the other by this much.
constexpr int FewestPhrases = 4;
constexpr double PhraseShareLead = 0.5;
// The beats inside a phrase are mended where at least this share of the phrases fit whole bars and
// the phrase lies within MendingSlackBeats of a whole number of beats, one more or one fewer than
// one or two bars: the beat path put a beat too many into it or lost one. A longer phrase may be two
// whose rest the lead's draft missed.
constexpr double MendingPhrasesInBars = 0.6;
constexpr double MendingSlackBeats = 0.3;
// A phrase begins on the beat when its onset lies within this many beats before it.
constexpr double OnsetSlackBeats = 0.25;

// The place of `frame` on the beats, searching on from the gap `i` (the gap of an earlier frame).
double place_from(const std::vector<int>& beats, double frame, std::size_t& i) {
  while (i > 0 && double(beats[i]) > frame) --i;
  while (i + 2 < beats.size() && double(beats[i + 1]) <= frame) ++i;
  return double(i) + (frame - double(beats[i])) / double(std::max(beats[i + 1] - beats[i], 1));
}

}  // namespace

double place_on_beats(const std::vector<int>& beats, double frame) {
  if (beats.size() < 2) return 0;
  std::size_t i = 0;
  return place_from(beats, frame, i);
}

std::vector<LeadPhrase> lead_phrases(const std::vector<DraftNote>& notes, const std::vector<int>& beats,
                                     double rest_beats) {
  std::vector<LeadPhrase> phrases;
  if (beats.size() < 2) return phrases;
  std::size_t gap = 0;
  for (const DraftNote& note : notes) {
    const double onset = place_from(beats, note.first_frame, gap);
    const double end = place_from(beats, note.last_frame + 1, gap);
    if (phrases.empty() || onset - phrases.back().end >= rest_beats)
      phrases.push_back({onset, end});
    else
      phrases.back().end = std::max(phrases.back().end, end);
  }
  return phrases;
}

double phrases_in_bars(const std::vector<LeadPhrase>& phrases, int length, double shortest, double slack) {
  if (length < 1) return 0;
  int counted = 0, fitting = 0;
  for (const LeadPhrase& phrase : phrases) {
    const double beats = phrase.beats();
    if (beats < shortest) continue;
    ++counted;
    const double bars = std::round(beats / double(length));
    if (bars >= 1 && std::abs(beats - double(length) * bars) <= slack) ++fitting;
  }
  return counted > 0 ? double(fitting) / double(counted) : 0.0;
}

BarChoice bar_of_the_phrases(const HarmonyTrack& harmony, const std::vector<DraftNote>& lead,
                             const std::vector<int>& beats, bool compound, const BarChoice& bar,
                             bool voices_move_with_lead) {
  const std::vector<LeadPhrase> phrases = lead_phrases(lead, beats, PhraseRestBeats);
  const int counted = int(std::count_if(phrases.begin(), phrases.end(),
                                        [](const LeadPhrase& p) { return p.beats() >= ShortestPhraseBeats; }));
  if (counted < FewestPhrases) return bar;
  const int usual = compound ? 2 : 4;
  const double in_three = phrases_in_bars(phrases, 3, ShortestPhraseBeats, PhraseSlackBeats);
  const double in_usual = phrases_in_bars(phrases, usual, ShortestPhraseBeats, PhraseSlackBeats);
  int length = 0;
  if (bar.beats_per_bar == usual && in_three - in_usual >= PhraseShareLead) length = 3;
  if (bar.beats_per_bar == 3 && in_usual - in_three >= PhraseShareLead) length = usual;
  // Where the voices move with the lead and the phrases confirm the bar's length, the lead's chords
  // also tell its phase.
  if (length == 0 && voices_move_with_lead) {
    if (bar.beats_per_bar == 3 && in_three - in_usual >= PhraseShareLead) length = 3;
    if (bar.beats_per_bar == usual && in_usual - in_three >= PhraseShareLead) length = usual;
  }
  if (length == 0) return bar;
  BarChoice phrased = bar;
  phrased.beats_per_bar = length;
  double best = -1.0e9;
  for (int phase = 0; phase < length; ++phase) {
    const double contrast = lead_bar_contrast(harmony, lead, beats, length, phase);
    if (contrast > best) best = contrast, phrased.phase = phase;
  }
  return phrased;
}

int mend_phrase_beats(const std::vector<DraftNote>& lead, std::vector<int>& beats, int length) {
  if (length < 2 || beats.size() < 4) return 0;
  const std::vector<LeadPhrase> phrases = lead_phrases(lead, beats, PhraseRestBeats);
  if (phrases.size() < 3 ||
      phrases_in_bars(phrases, length, ShortestPhraseBeats, PhraseSlackBeats) < MendingPhrasesInBars)
    return 0;
  int mended = 0;
  // From the last phrase back, so that the places of the earlier ones stay as they were. The first
  // and the last phrase are left as they are: the music may begin on an upbeat and end early.
  for (std::size_t k = phrases.size() - 2; k >= 1; --k) {
    const LeadPhrase& phrase = phrases[k];
    const double span = phrase.beats();
    const long whole = std::lround(span);
    if (std::abs(span - double(whole)) > MendingSlackBeats || whole < length || whole > 2 * length + 1) continue;
    const long over = whole % length;
    if (over != 1 && over != length - 1) continue;
    // The beats from the one at (or just before) the phrase's onset to the first after its end; those
    // between them go, and one fewer or one more are spaced evenly in their place.
    const auto from = std::size_t(std::max(0.0, std::floor(phrase.first + OnsetSlackBeats)));
    const auto to = std::size_t(std::min(double(beats.size() - 1), std::floor(phrase.end) + 1));
    if (to <= from + 1) continue;
    const int count = int(to - from - 1) + (over == 1 ? -1 : 1);
    const int before = beats[from], after = beats[to];
    std::vector<int> inner;
    for (int i = 1; i <= count; ++i)
      inner.push_back(before + int(std::lround(double(after - before) * i / double(count + 1))));
    beats.erase(beats.begin() + std::ptrdiff_t(from) + 1, beats.begin() + std::ptrdiff_t(to));
    beats.insert(beats.begin() + std::ptrdiff_t(from) + 1, inner.begin(), inner.end());
    ++mended;
  }
  return mended;
}

}  // namespace sonarod::viewer
