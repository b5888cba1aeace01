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

}  // namespace sonarod::viewer
