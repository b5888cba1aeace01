#include "viewer/analysis/beat_lead.h"

#include <algorithm>
#include <cmath>

#include "viewer/analysis/beat_metre.h"
#include "viewer/analysis/beat_tracking.h"

namespace sonarod::viewer {
namespace {

// A note counts with its length in parts of a beat up to this many (a dotted minim of a bar of 6/8
// is six quavers), and in the onset strength with its length against the median up to LongestShare.
constexpr double LongestParts = 6.0;
constexpr double LongestShare = 4.0;
// Frames a line may lie after the onset of the note it begins.
constexpr int BarLineSlack = 2;

}  // namespace

double lead_on_beats(const std::vector<DraftNote>& notes, const std::vector<int>& beats, int division) {
  if (beats.size() < 2 || division < 1) return 0;
  double on = 0, total = 0;
  std::size_t i = 0;
  for (const DraftNote& note : notes) {
    const int onset = note.first_frame;
    if (onset < beats.front() || onset >= beats.back()) continue;
    while (i + 2 < beats.size() && beats[i + 1] <= onset) ++i;
    const double gap = double(std::max(beats[i + 1] - beats[i], 1));
    const long part = std::lround(double(division) * double(onset - beats[i]) / gap) % division;
    const double length = double(note.last_frame - note.first_frame + 1);
    const double weight = std::min(double(division) * length / gap, LongestParts);
    if (part == 0) on += weight;
    total += weight;
  }
  return total > 0 ? double(division) * on / total : 0.0;
}

std::vector<float> lead_onset_strength(const std::vector<DraftNote>& notes, int frame_count) {
  std::vector<float> strength(std::size_t(std::max(frame_count, 0)), 0.0f);
  if (notes.empty()) return strength;
  std::vector<int> lengths;
  for (const DraftNote& note : notes) lengths.push_back(note.last_frame - note.first_frame + 1);
  std::nth_element(lengths.begin(), lengths.begin() + std::ptrdiff_t(lengths.size() / 2), lengths.end());
  const double median = std::max(lengths[lengths.size() / 2], 1);
  for (const DraftNote& note : notes) {
    const double weight = std::min(LongestShare, double(note.last_frame - note.first_frame + 1) / median);
    for (int f = note.first_frame - 1; f <= note.first_frame + 1; ++f)
      if (f >= 0 && f < frame_count) strength[std::size_t(f)] += float(weight);
  }
  return strength;
}

double LeadDivision::dotted_evidence() const { return (on_dotted - 1.0) * std::sqrt(double(notes)); }

LeadDivision lead_division(const std::vector<DraftNote>& notes, const std::vector<float>& periods,
                           const std::vector<int>& anchors, float tightness) {
  LeadDivision division;
  division.notes = int(notes.size());
  if (notes.empty() || periods.empty()) return division;
  const std::vector<float> strength = lead_onset_strength(notes, int(periods.size()));
  std::vector<float> dotted_periods = periods;
  for (float& p : dotted_periods) p *= 1.5f;
  division.on_dotted = lead_on_beats(notes, beat_path(strength, dotted_periods, anchors, tightness), 3);
  division.on_quarters = lead_on_beats(notes, beat_path(strength, periods, anchors, tightness), 2);
  return division;
}

double lead_bar_contrast(const HarmonyTrack& harmony, const std::vector<DraftNote>& notes,
                         const std::vector<int>& beats, int length, int phase) {
  if (beats.empty() || length < 1) return 0;
  std::vector<int> downbeats;
  for (std::size_t j = std::size_t(std::max(phase, 0)); j < beats.size(); j += std::size_t(length))
    downbeats.push_back(beats[j]);
  double across = 0, within = 0;
  int across_count = 0, within_count = 0;
  std::size_t d = 0;
  for (std::size_t k = 1; k < notes.size(); ++k) {
    // A downbeat counts between two onsets from a little after the first to a little after the
    // second (the lines lie within a frame or two of the notes they begin).
    const int from = notes[k - 1].first_frame + BarLineSlack, to = notes[k].first_frame + BarLineSlack;
    if (notes[k - 1].first_frame < beats.front() || notes[k].first_frame > beats.back()) continue;
    while (d < downbeats.size() && downbeats[d] <= from) ++d;
    const bool bar_line = d < downbeats.size() && downbeats[d] <= to;
    const double change = change_between(harmony.between(notes[k - 1].first_frame, notes[k - 1].last_frame),
                                         harmony.between(notes[k].first_frame, notes[k].last_frame));
    if (bar_line)
      across += change, ++across_count;
    else
      within += change, ++within_count;
  }
  if (across_count == 0 || within_count == 0) return 0;
  return across / across_count - within / within_count;
}

namespace {

// A note begins at a beat when its onset lies within this many frames of it.
constexpr int NoteAtBeat = 3;
// The voices move with the lead when the harmony changes at the beats the lead holds over at most
// this share of its change where the lead begins a note (held_over_begun).
constexpr double LeadHeldChangeShare = 0.5;

// How much the harmony changes at the beats over which the lead holds a note against those where it
// begins one (the mean change of the harmony rows' chroma between the beat before and the beat
// from it): near 0 where the voices move with the lead, about 1 over an accompaniment whose chords
// change on the beats whatever the lead does.
double held_over_begun(const HarmonyTrack& harmony, const std::vector<DraftNote>& lead, const std::vector<int>& beats) {
  double held = 0, begun = 0;
  int held_count = 0, begun_count = 0;
  std::size_t n = 0;
  for (std::size_t i = 1; i + 1 < beats.size(); ++i) {
    while (n < lead.size() && lead[n].last_frame < beats[i] - NoteAtBeat) ++n;
    bool begins = false, holds = false;
    for (std::size_t k = n; k < lead.size() && lead[k].first_frame <= beats[i] + NoteAtBeat; ++k) {
      if (std::abs(lead[k].first_frame - beats[i]) <= NoteAtBeat) begins = true;
      else if (lead[k].last_frame > beats[i] + NoteAtBeat) holds = true;
    }
    const double change =
        change_between(harmony.between(beats[i - 1], beats[i] - 1), harmony.between(beats[i], beats[i + 1] - 1));
    if (begins)
      begun += change, ++begun_count;
    else if (holds)
      held += change, ++held_count;
  }
  if (held_count == 0 || begun_count == 0 || begun <= 0) return 1.0;
  return (held / held_count) / (begun / begun_count);
}

}  // namespace

bool voices_move_with_lead(const HarmonyTrack& harmony, const std::vector<DraftNote>& lead,
                           const std::vector<int>& beats) {
  return held_over_begun(harmony, lead, beats) <= LeadHeldChangeShare;
}

}  // namespace sonarod::viewer
