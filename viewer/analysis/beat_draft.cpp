#include "viewer/analysis/beat_draft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "viewer/analysis/beat_dotted.h"
#include "viewer/analysis/beat_lead.h"
#include "viewer/analysis/beat_metre.h"
#include "viewer/analysis/beat_phrase.h"
#include "viewer/analysis/beat_tracking.h"
#include "viewer/analysis/melody_draft.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

// Frames a note may sound before the line that should precede it: the levels of the first note
// rise a little before its onset (the analysis windows are centred).
constexpr int FirstNoteSlack = 4;

// Beats are inserted half-way when the onsets there reach this share of those on the beats. The
// beats are followed at half their period when the onsets at their quarters reach QuarterBeatShare:
// a tune in quavers over chords on every other beat reads as a slow beat with semiquavers, which the
// tunes of a slow beat rarely have so regularly.
constexpr double HalfBeatShare = 0.7;
constexpr double QuarterBeatShare = 0.18;

// Whether the onsets at the beats' quarters say the beat is half the music's (the path found every
// other beat of a fast tempo whose half-way beats are weak), and the gaps are long enough to halve.
bool quarters_frequent(const std::vector<float>& onsets, const std::vector<int>& beats,
                       const BeatDraftSettings& settings) {
  if (beats.size() < 3) return false;
  double on = 0, quarters = 0;
  std::vector<int> gaps;
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    const float gap = float(beats[i + 1] - beats[i]);
    on += strongest_near(onsets, float(beats[i]));
    quarters += 0.5 * (strongest_near(onsets, float(beats[i]) + gap / 4) +
                       strongest_near(onsets, float(beats[i]) + 3 * gap / 4));
    gaps.push_back(beats[i + 1] - beats[i]);
  }
  std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
  return gaps[gaps.size() / 2] >= 2 * settings.min_period_frames && quarters >= QuarterBeatShare * on;
}

// The beats with a beat inserted half-way in every gap, when the onsets half-way are nearly as
// strong as those on the beats (the path found every other beat of a fast tempo) and the gaps
// are long enough to halve.
std::vector<int> with_half_beats(const std::vector<float>& onsets, const std::vector<int>& beats,
                                 const BeatDraftSettings& settings) {
  if (beats.size() < 3) return beats;
  double on = 0, half = 0;
  std::vector<int> gaps;
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    on += strongest_near(onsets, float(beats[i]));
    half += strongest_near(onsets, 0.5f * float(beats[i] + beats[i + 1]));
    gaps.push_back(beats[i + 1] - beats[i]);
  }
  std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
  if (gaps[gaps.size() / 2] < 2 * settings.min_period_frames || half < HalfBeatShare * on) return beats;
  std::vector<int> doubled;
  for (std::size_t i = 0; i < beats.size(); ++i) {
    doubled.push_back(beats[i]);
    if (i + 1 < beats.size()) doubled.push_back((beats[i] + beats[i + 1]) / 2);
  }
  return doubled;
}

// One reading of the music's pulse: the beats, whether they are divided in three, and the bar.
struct Reading {
  std::vector<int> beats;
  bool compound = false;
  BarChoice bar;
};

// Two dotted-quarter beats a bar in place of three quarter beats, the bar's contrast kept.
void in_two_dotted_beats(Reading& reading) {
  int phase = 0;
  reading.beats = two_dotted_beats_of_three(reading.beats, reading.bar.phase, phase);
  reading.compound = true;
  reading.bar = {2, phase, reading.bar.contrast};
}

Reading read_beats(const HarmonyTrack& harmony, const std::vector<float>& onsets,
                   const std::vector<float>& periods, const std::vector<int>& anchors, bool tapped,
                   const BeatDraftSettings& settings) {
  Reading reading;
  reading.beats = beat_path(onsets, periods, anchors, settings.tightness);
  if (reading.beats.size() < 2) return reading;
  if (!tapped && quarters_frequent(onsets, reading.beats, settings)) {
    std::vector<float> halves = periods;
    for (float& p : halves) p /= 2;
    std::vector<int> faster = beat_path(onsets, halves, anchors, settings.tightness);
    if (faster.size() >= 2) reading.beats = std::move(faster);
  }
  if (!tapped) reading.beats = with_half_beats(onsets, reading.beats, settings);
  reading.compound = divided_in_three(onsets, reading.beats);
  reading.bar = choose_bar(harmony, reading.beats, onsets, reading.compound);
  if (!tapped && !reading.compound && reading.bar.beats_per_bar == 3 &&
      bar_of_three_in_two(harmony, reading.beats, onsets, reading.bar.phase)) {
    in_two_dotted_beats(reading);
  }
  return reading;
}

// A reading of quarter beats is one of dotted beats at two thirds of its tempo when the lead's notes
// say so: in a rhythm of dotted-beat cells (a dotted crotchet, a crotchet and a quaver, three
// quavers) nearly every dotted beat begins a note and the longer notes begin on them, while a tune
// of quavers grouped at random begins its notes as often on any quaver. Bowed and sung notes begin
// too softly for the onsets summed over the rows to show the cells; the melody draft finds them
// note by note. The lead's dotted beats must lie LeadDottedEvidence spreads above an even spread
// (lead_division; the songs in simple metres of the tuning material reach at most 5.4, 11 of its
// 26 groups in cells 5.5 to 9) and score LeadDottedOverQuarters times its quarter beats, with at
// least LeadFewestNotes notes. The dotted beats are then found on the onsets and the lead's notes together
// at 1.5 times the period, and the bar among them; the lead has already weighed the quarter beats
// against them. True when the reading was changed.
constexpr double LeadDottedEvidence = 5.5;
constexpr double LeadDottedOverQuarters = 1.2;
constexpr int LeadFewestNotes = 16;

bool lead_in_dotted_beats(Reading& reading, const HarmonyTrack& harmony, const std::vector<float>& onsets,
                          const std::vector<float>& periods, const std::vector<int>& anchors,
                          const std::vector<DraftNote>& lead, const LeadDivision& division, int frame_count,
                          const BeatDraftSettings& settings) {
  if (int(lead.size()) < LeadFewestNotes) return false;
  if (division.dotted_evidence() < LeadDottedEvidence ||
      division.on_dotted < LeadDottedOverQuarters * division.on_quarters)
    return false;
  const std::vector<float> lead_strength = lead_onset_strength(lead, frame_count);
  std::vector<float> combined = onsets;
  for (std::size_t f = 0; f < combined.size() && f < lead_strength.size(); ++f) combined[f] += lead_strength[f];
  std::vector<float> dotted_periods = periods;
  for (float& p : dotted_periods) p *= 1.5f;
  std::vector<int> dotted = beat_path(combined, dotted_periods, anchors, settings.tightness);
  if (dotted.size() < 2) return false;
  reading.beats = std::move(dotted);
  reading.compound = true;
  reading.bar = choose_bar(harmony, reading.beats, onsets, true);
  return true;
}

// Where the voices move with the lead, the harmony changes at the first note begun in a new bar,
// however long the note before it was held over the bar line, so the bar that best explains where
// the chord changes between the lead's notes (lead_bar_contrast) is the group's, though on the beats
// the harmony changes as often a beat or two after the bar line and the group's re-entries after its
// rests fall anywhere. When that bar's contrast reaches LeadBarContrast (the tuning songs' groups
// 0.35 to 0.70 on their drafted beats), leads every other length by LeadBarLead (bars of two quarter
// beats or four dotted ones by LeadUnusualBarLead, as in choose_bar), and the voices do move with
// the lead (voices_move_with_lead), its length and phase are taken. Over an accompaniment the chords
// change on the beats whatever the lead does, and a solo's few long notes can fit any bar.
constexpr double LeadBarContrast = 0.35;
constexpr double LeadBarLead = 1.4;
constexpr double LeadUnusualBarLead = 1.6;
// A lead of LeadBarNearLead is enough where the harmony on the beats nearly agrees: bars of the
// lead's length explain the chord changes at the beats at least BeatsBarNearShare as well as the
// bar chosen on them (a choir in 3/4 whose beats' harmony favours bars of four by a little, 0.28
// against 0.23, while its lead's bar of three leads four by 1.26). Where the lead's length is one
// the beats' harmony plainly rejects (0.6 of the chosen bar's contrast or less), a lead of 1.3 has
// been the lead's own notes grouping by chance.
constexpr double LeadBarNearLead = 1.2;
constexpr double BeatsBarNearShare = 0.75;

void bar_of_the_lead(Reading& reading, const HarmonyTrack& harmony, const std::vector<DraftNote>& lead,
                     const std::vector<float>& onsets) {
  const std::array<int, 3> lengths = reading.compound ? std::array<int, 3>{2, 3, 4} : std::array<int, 3>{4, 3, 2};
  double best = -1.0, second = -1.0;
  int best_length = 0, best_phase = 0;
  for (int length : lengths) {
    double top = -1.0;
    int top_phase = 0;
    for (int phase = 0; phase < length; ++phase) {
      const double contrast = lead_bar_contrast(harmony, lead, reading.beats, length, phase);
      if (contrast > top) top = contrast, top_phase = phase;
    }
    const double lead_by = length == lengths.back() ? LeadUnusualBarLead : 1.0;
    if (top > best * lead_by) {
      second = best;
      best = top, best_length = length, best_phase = top_phase;
    } else {
      second = std::max(second, top);
    }
  }
  if (best < LeadBarContrast || best_length == reading.bar.beats_per_bar) return;
  if (best < LeadBarLead * second &&
      (best < LeadBarNearLead * second ||
       choose_bar(harmony, reading.beats, onsets, reading.compound, best_length).contrast <
           BeatsBarNearShare * reading.bar.contrast))
    return;
  if (!voices_move_with_lead(harmony, lead, reading.beats)) return;
  reading.bar.beats_per_bar = best_length;
  reading.bar.phase = best_phase;
}

// A dotted-quarter reading is given up for quarter beats at two thirds of its period when those
// explain the harmony's changes this many times better with a bar of another length. A stream of
// quavers repeats as well every three quavers as every two; in 6/8 and 3/4 the bar is the same six
// quavers either way (so the division in three decides), but four quarters make a bar of eight
// quavers, which no dotted-quarter bar matches.
constexpr double QuarterReadingLead = 1.5;

// The reading of quarter beats at two thirds of a dotted reading's period, when it is not dotted,
// its bar has another length in quavers and its contrast leads by QuarterReadingLead; else the
// dotted reading.
Reading quarters_when_clearer(Reading dotted, const HarmonyTrack& harmony, const std::vector<float>& onsets,
                              const std::vector<float>& periods, const std::vector<int>& anchors,
                              const BeatDraftSettings& settings) {
  std::vector<float> quarter_periods = periods;
  for (float& p : quarter_periods) p *= 2.0f / 3.0f;
  Reading quarters = read_beats(harmony, onsets, quarter_periods, anchors, false, settings);
  if (!quarters.compound && quarters.beats.size() >= 2 &&
      2 * quarters.bar.beats_per_bar != 3 * dotted.bar.beats_per_bar &&
      quarters.bar.contrast > QuarterReadingLead * dotted.bar.contrast)
    return quarters;
  return dotted;
}

// Two or more beats in a row on which nearly nothing starts (onset strength under this share of
// the mean on the beats) may lie in a held beat: a fermata, which the path fills with beats at the
// tempo around it. One such beat is an ordinary long note.
constexpr double HeldBeatShare = 0.2;
constexpr int ShortestHold = 2;
constexpr int LongestHold = 3;
// Such beats are taken out when the bars before the run and those after it are each clear (their
// downbeats' accent leads the other beats' by ClearBars) but out of step, and the whole then fits
// the harmony's changes HeldBeatLead times better: with a beat too many in a fermata every bar after
// it is shifted.
constexpr double ClearBars = 0.35;
// A held beat sounds: its loudest row lies on average within this many dB of the recording's loud
// frames (a held chord 5 dB under them, a whole group's rest 30 dB and more).
constexpr double HeldBeatQuieter = 20.0;
constexpr double HeldBeatLead = 1.2;

// Takes out the beats of held beats where that puts the bars back in step: for each run of
// ShortestHold to LongestHold silent beats between two that are not, the bars before and after it
// on their own say how many beats the run has too many; the run less those, the best of all if it
// leads by HeldBeatLead, and again while one does.
void drop_held_beats(Reading& reading, const HarmonyTrack& harmony, const std::vector<float>& onsets) {
  double mean = 0;
  for (int b : reading.beats) mean += strongest_near(onsets, float(b));
  mean /= double(reading.beats.size());
  const auto silent = [&](int beat) { return strongest_near(onsets, float(beat)) < HeldBeatShare * mean; };
  for (int round = 0; round < 4; ++round) {
    const std::vector<int>& beats = reading.beats;
    Reading best = reading;
    for (std::size_t first = 1; first + 1 < beats.size(); ++first) {
      if (!silent(beats[first]) || silent(beats[first - 1])) continue;
      std::size_t end = first;  // one past the run
      while (end + 1 < beats.size() && silent(beats[end])) ++end;
      const int run = int(end - first);
      if (run < ShortestHold || run > LongestHold || silent(beats[end])) continue;
      // A hold sounds on; a run of beats where everything is silent is a rest of the whole group.
      if (harmony.quieter_by(beats[first], beats[end] - 1) > HeldBeatQuieter) continue;
      // The bars before the hold and those after it, each on its own: the beats too many in the
      // hold are those that put the downbeats after it out of step with those before.
      const int length = reading.bar.beats_per_bar;
      const std::vector<int> before(beats.begin(), beats.begin() + std::ptrdiff_t(first));
      const std::vector<int> after(beats.begin() + std::ptrdiff_t(end), beats.end());
      if (int(before.size()) < 2 * length || int(after.size()) < 2 * length) continue;
      const BarChoice bar_before = choose_bar(harmony, before, onsets, reading.compound, length);
      const BarChoice bar_after = choose_bar(harmony, after, onsets, reading.compound, length);
      if (bar_before.contrast < ClearBars || bar_after.contrast < ClearBars) continue;
      const int dropped = ((int(end) + bar_after.phase - bar_before.phase) % length + length) % length;
      if (dropped >= 1 && dropped <= run) {
        // The hold is the last beat before the music goes on: its last `dropped` beats go.
        Reading candidate;
        candidate.compound = reading.compound;
        candidate.beats.assign(beats.begin(), beats.begin() + std::ptrdiff_t(end) - dropped);
        candidate.beats.insert(candidate.beats.end(), beats.begin() + std::ptrdiff_t(end), beats.end());
        candidate.bar = choose_bar(harmony, candidate.beats, onsets, candidate.compound);
        if (candidate.bar.contrast > best.bar.contrast) best = std::move(candidate);
      }
    }
    if (best.bar.contrast <= HeldBeatLead * reading.bar.contrast) return;
    reading = std::move(best);
  }
}

// The onset strength the beats are found on: the rises of all rows, and where those have much
// background between their peaks (soft onsets), in their place the strength of new notes with a
// share of the change of the sound's spread over the rows (a new chord of voices that swell in
// together: the choir's own swells and beating hide many of its new notes).
std::vector<float> blended_onsets(const float* level_rows, int row_stride, int frame_count,
                                  const BeatDraftSettings& settings, float* soft_share = nullptr) {
  std::vector<float> onsets = onset_strength(level_rows, row_stride, frame_count);
  std::vector<float> new_notes =
      new_note_strength(level_rows, row_stride, frame_count, settings.new_note_window_frames);
  const float share = soft_onset_share(onsets, new_notes, settings);
  if (soft_share) *soft_share = share;
  if (share <= 0) return onsets;
  if (settings.soft_novelty_share > 0) {
    const float novelty_share = settings.soft_novelty_share;
    const std::vector<float> novelty = row_novelty(level_rows, row_stride, frame_count, settings.novelty_span_frames);
    for (std::size_t f = 0; f < new_notes.size(); ++f)
      new_notes[f] = (1 - novelty_share) * new_notes[f] + novelty_share * novelty[f];
  }
  for (std::size_t f = 0; f < onsets.size(); ++f) onsets[f] = (1 - share) * onsets[f] + share * new_notes[f];
  return onsets;
}

}  // namespace

std::vector<float> draft_onset_strength(const float* level_rows, int row_stride, int frame_count,
                                        const BeatDraftSettings& settings) {
  return blended_onsets(level_rows, row_stride, frame_count, settings);
}

BeatDraft draft_beats(const float* level_rows, int row_stride, int frame_count,
                      const std::vector<int>& anchors, const BeatDraftSettings& settings) {
  BeatDraft draft;
  if (frame_count <= 0) return draft;
  const SoundingSpan span = sounding_span(level_rows, row_stride, frame_count);
  std::vector<int> kept_anchors;
  for (int a : anchors)
    if (a >= 0 && a < frame_count && (kept_anchors.empty() || a > kept_anchors.back()))
      kept_anchors.push_back(a);
  if (span.last < span.first && kept_anchors.empty()) return draft;

  float soft_share = 0;
  const std::vector<float> onsets = blended_onsets(level_rows, row_stride, frame_count, settings, &soft_share);
  std::vector<int> tapped_gaps;
  for (std::size_t i = 1; i < kept_anchors.size(); ++i)
    if (kept_anchors[i] - kept_anchors[i - 1] <= 2 * settings.max_period_frames)
      tapped_gaps.push_back(kept_anchors[i] - kept_anchors[i - 1]);
  float tapped = 0;
  if (!tapped_gaps.empty()) {
    std::nth_element(tapped_gaps.begin(), tapped_gaps.begin() + std::ptrdiff_t(tapped_gaps.size() / 2),
                     tapped_gaps.end());
    tapped = float(tapped_gaps[tapped_gaps.size() / 2]);
  }
  const std::vector<float> periods = beat_periods(onsets, settings, tapped, soft_share);
  const HarmonyTrack harmony(level_rows, row_stride, frame_count);
  // A reading of the beats, a dotted one given up for quarter beats when those explain the harmony
  // better; `dotted` tells whether the beats were first read as dotted.
  struct Settled {
    Reading reading;
    bool dotted = false;
  };
  const auto settle = [&](const BeatDraftSettings& path) {
    Settled settled{read_beats(harmony, onsets, periods, kept_anchors, tapped > 0, path), false};
    settled.dotted = settled.reading.compound;
    if (settled.dotted && tapped == 0)
      settled.reading = quarters_when_clearer(std::move(settled.reading), harmony, onsets, periods, kept_anchors, path);
    return settled;
  };
  BeatDraftSettings path_settings = settings;
  Settled settled = settle(settings);
  if (tapped == 0 && settings.firm_tightness_factor > 1) {
    BeatDraftSettings firm_settings = settings;
    firm_settings.tightness *= settings.firm_tightness_factor;
    Settled firm = settle(firm_settings);
    if (firm.reading.beats.size() >= 2 && firm.reading.bar.contrast > settled.reading.bar.contrast) {
      settled = std::move(firm);
      path_settings = firm_settings;
    }
  }
  Reading& reading = settled.reading;
  if (reading.beats.size() < 2) return draft;
  // The lead's notes (the melody draft) tell the beat's division and the bar where the onsets and
  // the harmony on the beats do not; the user's taps say more than either. They are drafted as one
  // voice's line, without a choir's own rules (its shallower split, its earlier swell onsets, its
  // top voice on a lower voice's harmonic): those rules place more of a choir's notes right, but the
  // metre's cues were chosen on the plain line, and on choirs in 3/4 whose beats' harmony favours
  // bars of four the choir's notes leave the lead's bar of three short of its lead. Nor are a held
  // note's short rests bridged: a choir's repeated notes, drafted as a plain line, would join there.
  DraftSettings line_settings;
  line_settings.choir_swing_max_db = -1.0f;  // never drafted as a choir
  line_settings.rest_bridge.max_gap_frames = 0;
  const std::vector<DraftNote> lead =
      tapped == 0 ? draft_melody(level_rows, row_stride, frame_count, line_settings) : std::vector<DraftNote>{};
  // The lead's dotted beats are sought at 1.5 times the tempo path found without the re-entries and
  // the soft onsets' firmer weighing: in dotted-beat cells the group re-enters on the dotted beats,
  // whose gaps fit half a dotted beat as well as they fit one, and that path can leave the pair of
  // quavers for half the dotted beat, where 1.5 times the period no longer is a dotted beat.
  const bool threes = !settled.dotted && !reading.compound && reading.bar.beats_per_bar == 3;
  if (tapped == 0 && threes && quavers_of_dotted_beats(reading.beats, reading.bar.contrast)) {
    // The path found the quavers and the bar of three is one dotted beat: the bars are chosen anew.
    reading.beats = every_third_beat(reading.beats, reading.bar.phase);
    reading.compound = true;
    reading.bar = choose_bar(harmony, reading.beats, onsets, true);
  } else if (!settled.dotted && tapped == 0) {
    const std::vector<float> plain_periods = soft_share > 0 ? beat_periods(onsets, settings, tapped) : periods;
    // The lead's own dotted beats are found with the usual tightness, on which LeadDottedEvidence was
    // chosen: kept as tightly as the firm reading's beats, the lead's path cannot follow the cells of
    // a choir (e-choir-6-8-cells-52: evidence 5.6 against 4.1).
    const LeadDivision division = lead_division(lead, plain_periods, kept_anchors, settings.tightness);
    // Short of that, bars of three quarter beats are two dotted ones where the group begins its notes
    // half-way through the second beat and the lead, on the reading's own tightness, leans to the
    // dotted beats (group_in_two_dotted_beats).
    if (!lead_in_dotted_beats(reading, harmony, onsets, plain_periods, kept_anchors, lead, division, frame_count,
                              path_settings) &&
        threes &&
        group_in_two_dotted_beats(onsets, reading.beats, reading.bar.phase,
                                  path_settings.tightness == settings.tightness
                                      ? division
                                      : lead_division(lead, plain_periods, kept_anchors, path_settings.tightness)))
      in_two_dotted_beats(reading);
  }
  if (tapped == 0) bar_of_the_lead(reading, harmony, lead, onsets);
  if (tapped == 0) {
    const bool with_lead = voices_move_with_lead(harmony, lead, reading.beats);
    reading.bar = bar_of_the_phrases(harmony, lead, reading.beats, reading.compound, reading.bar, with_lead);
    // Where the voices move with the lead, a phrase a beat longer or shorter than whole bars shows
    // where the beat path gained or lost one; mended, the bar's phase is read again.
    if (with_lead && mend_phrase_beats(lead, reading.beats, reading.bar.beats_per_bar) > 0)
      reading.bar = bar_of_the_phrases(harmony, lead, reading.beats, reading.compound, reading.bar, true);
  }
  if (tapped == 0) drop_held_beats(reading, harmony, onsets);
  const std::vector<int>& beats = reading.beats;
  const BarChoice& bar = reading.bar;
  draft.metre.dotted_quarter_beat = reading.compound;
  draft.metre.beats_per_bar = bar.beats_per_bar;

  // The lines: every beat, and with a dotted quarter beat its thirds too.
  const int per_beat = draft.metre.lines_per_beat();
  std::vector<int> lines;
  std::vector<char> downbeat;
  for (std::size_t i = 0; i < beats.size(); ++i) {
    const bool is_downbeat = int(i) % bar.beats_per_bar == bar.phase % bar.beats_per_bar;
    lines.push_back(beats[i]);
    downbeat.push_back(is_downbeat ? 1 : 0);
    if (i + 1 == beats.size()) break;
    for (int k = 1; k < per_beat; ++k) {
      lines.push_back(beats[i] + int(std::lround((beats[i + 1] - beats[i]) * double(k) / per_beat)));
      downbeat.push_back(0);
    }
  }
  const int per_bar = draft.metre.lines_per_bar();

  // Begin on the last downbeat at or before the first note, going back a bar at the first gap
  // when the beats begin later.
  const int first_note = span.last >= span.first ? span.first + FirstNoteSlack : lines.front();
  std::size_t first = lines.size();
  for (std::size_t i = 0; i < lines.size() && lines[i] <= first_note; ++i)
    if (downbeat[i]) first = i;
  if (first == lines.size()) {
    std::size_t first_downbeat = 0;
    while (!downbeat[first_downbeat]) ++first_downbeat;
    const int gap = lines.size() > first_downbeat + 1 ? lines[first_downbeat + 1] - lines[first_downbeat]
                                                      : lines[1] - lines[0];
    std::vector<int> before;
    int frame = lines[first_downbeat];
    while (frame > first_note) {
      for (int k = 0; k < per_bar; ++k) before.insert(before.begin(), frame - (k + 1) * gap);
      frame -= per_bar * gap;
    }
    draft.lines.assign(before.begin(), before.end());
    draft.lines.insert(draft.lines.end(), lines.begin() + std::ptrdiff_t(first_downbeat), lines.end());
  } else {
    draft.lines.assign(lines.begin() + std::ptrdiff_t(first), lines.end());
  }

  // End on the first line after the last note, going on at the last gap when the beats end sooner.
  const int last_note = span.last >= span.first ? span.last : draft.lines.back();
  const int last_gap =
      std::max(1, draft.lines.size() >= 2 ? draft.lines.back() - draft.lines[draft.lines.size() - 2] : 25);
  while (draft.lines.back() <= last_note) draft.lines.push_back(draft.lines.back() + last_gap);
  while (draft.lines.size() >= 2 && draft.lines[draft.lines.size() - 2] > last_note) draft.lines.pop_back();

  // The felt beat's tempo between the slowest and the fastest beat.
  draft.slowest_bpm = 1.0e9;
  for (std::size_t i = 0; i + per_beat < draft.lines.size(); i += std::size_t(per_beat)) {
    const double bpm =
        60000.0 / (FrameMs * double(std::max(1, draft.lines[i + std::size_t(per_beat)] - draft.lines[i])));
    draft.slowest_bpm = std::min(draft.slowest_bpm, bpm);
    draft.fastest_bpm = std::max(draft.fastest_bpm, bpm);
  }
  if (draft.fastest_bpm == 0) draft.slowest_bpm = 0;
  return draft;
}

}  // namespace sonarod::viewer
