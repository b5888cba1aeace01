#include "viewer/analysis/melody_draft.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "viewer/analysis/melody_choir.h"
#include "viewer/analysis/melody_octave.h"
#include "viewer/analysis/melody_salience.h"
#include "viewer/analysis/melody_rest_bridge.h"
#include "viewer/analysis/melody_rest_tail.h"
#include "viewer/analysis/melody_run_split.h"
#include "viewer/analysis/melody_top_run.h"
#include "viewer/analysis/melody_voice_below.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

// How much the notes' level flickers from frame to frame: the median, over `pieces`, of the median
// step of a piece's strength (rows `spread` semitones either side) over its first 12 frames. A
// choir's "aahs" flicker by more than any steady instrument or a single voice.
float level_flicker(const float* level_rows, int row_stride, const std::vector<DraftNote>& pieces, int spread) {
  std::vector<float> flickers;
  for (const DraftNote& piece : pieces) {
    const int note = piece.column - FirstNoteColumn;
    std::vector<float> steps;
    float before = note_strength(level_rows + std::size_t(piece.first_frame) * row_stride, note, spread);
    for (int f = piece.first_frame + 1; f <= std::min(piece.first_frame + 12, piece.last_frame); ++f) {
      const float here = note_strength(level_rows + std::size_t(f) * row_stride, note, spread);
      steps.push_back(std::abs(here - before));
      before = here;
    }
    if (steps.empty()) continue;
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    flickers.push_back(steps[steps.size() / 2]);
  }
  if (flickers.empty()) return 0.0f;
  std::nth_element(flickers.begin(), flickers.begin() + std::ptrdiff_t(flickers.size() / 2), flickers.end());
  return flickers[flickers.size() / 2];
}

// The draft's line: one note index or SilentState per frame. With `above` (the top voice's line),
// only notes at least settings.below_gap semitones under its note score, and none where it rests.
// With `choir_voices`, the top voice's preference may go to a note where a harmonic of the best
// falls, if its own row is at least as loud as the best note's.
std::vector<int> melody_line(const float* level_rows, int row_stride, int frame_count, const DraftSettings& settings,
                             bool choir_voices, const std::vector<int>* above = nullptr) {
  std::vector<float> scores = melody_salience(level_rows, row_stride, frame_count);
  // The loud frames' level is the whole recording's, so that a narrowed range where nothing
  // sounds stays silent.
  const float reference = loud_salience(scores, frame_count);
  // Notes outside the draft's range never score. Within
  // a narrowed range a note scores no more than its own row's level plus range_fundamental_db: a
  // note an octave or a twelfth below a louder one above the range collects that note's energy
  // through its harmonics, but has none of its own.
  const bool narrowed = settings.lowest_column > FirstNoteColumn || settings.highest_column < LastNoteColumn;
  for (int f = 0; f < frame_count; ++f) {
    float* row = scores.data() + std::size_t(f) * NoteCount;
    const float* levels = level_rows + std::size_t(f) * row_stride + FirstNoteColumn;
    const int ceiling = above ? ((*above)[f] == SilentState ? -1 : (*above)[f] - settings.below_gap) : NoteCount;
    for (int n = 0; n < NoteCount; ++n) {
      if (FirstNoteColumn + n < settings.lowest_column || FirstNoteColumn + n > settings.highest_column || n > ceiling)
        row[n] = -1000.0f;
      else if (narrowed)
        row[n] = std::min(row[n], levels[n] + settings.range_fundamental_db);
    }
  }
  std::array<float, NoteCount> sorted{};
  for (int f = 0; f < frame_count; ++f) {
    float* row = scores.data() + std::size_t(f) * NoteCount;
    // A frame without a level well above its median (silence, noise) holds no note.
    const float* levels = level_rows + std::size_t(f) * row_stride + FirstNoteColumn;
    std::copy(levels, levels + NoteCount, sorted.begin());
    std::nth_element(sorted.begin(), sorted.begin() + NoteCount / 2, sorted.end());
    const float median = sorted[NoteCount / 2];
    const float loudest = *std::max_element(levels, levels + NoteCount);
    if (loudest - median < settings.min_contrast_db) {
      std::fill(row, row + NoteCount, -1000.0f);
      continue;
    }
    for (int n = 0; n < NoteCount; ++n) {
      if (row[n] <= -1000.0f) continue;  // outside the draft's range
      row[n] -= reference;
      const int below = settings.low_note_column - (FirstNoteColumn + n);
      if (below > 0) row[n] -= settings.low_note_penalty * float(below);
    }
    if (settings.top_voice_bonus_db > 0.0f) {
      // Of the lines near the strongest in strength, the upper carries the tune: the highest note
      // scoring within top_voice_window_db of the frame's best (and a peak among its neighbours),
      // unless it lies where a harmonic of the best note falls, gains top_voice_bonus_db.
      const int strongest = int(std::max_element(row, row + NoteCount) - row);
      const float floor = row[strongest] - (above ? settings.below_window_db : settings.top_voice_window_db);
      for (int n = NoteCount - 2; n > strongest; --n) {
        if (lies_on_harmonic(n - strongest) && !(choir_voices && levels[n] >= levels[strongest])) continue;
        if (row[n] >= floor && row[n] >= row[n - 1] && row[n] >= row[n + 1]) {
          row[n] += above ? settings.below_bonus_db : settings.top_voice_bonus_db;
          break;
        }
      }
    }
  }
  std::vector<int> path = melody_path(scores, frame_count, -settings.silence_below_db, settings.costs);
  if (above == nullptr && settings.rest.most_db > 0.0f && !choir_voices) {
    // The line's rests judged against the accompaniment beneath it: where a chord note in a rest
    // would score within the fixed margin, the silence is raised to the accompaniment's level. An
    // accompaniment much louder than that is a voice of its own (a duet, an ensemble), whose
    // quieter stretches the line still has to cross.
    const float fixed = -settings.silence_below_db;
    const float accompaniment = accompaniment_level(scores, path, frame_count, settings.rest.gap);
    const float silence = std::clamp(accompaniment + settings.rest.margin_db, fixed, fixed + settings.rest.most_db);
    if (silence > fixed && accompaniment <= fixed + settings.rest.loudest_db)
      path = melody_path(scores, frame_count, silence, settings.costs);
  }
  if (above == nullptr) lift_to_top_voice(path, scores, frame_count, settings.top_run);
  if (above == nullptr) lift_octave_doublings(path, scores, level_rows, row_stride, frame_count, settings.octave_lift);
  if (above == nullptr) lift_to_upper_voice(path, scores, level_rows, row_stride, frame_count, settings.upper_voice);
  return path;
}

}  // namespace

int lowest_useful_column(const DraftSettings& settings) {
  int column = FirstNoteColumn;
  if (settings.low_note_penalty > 0.0f)
    column = settings.low_note_column - int(std::floor(settings.silence_below_db / settings.low_note_penalty));
  const bool narrowed = settings.lowest_column > FirstNoteColumn || settings.highest_column < LastNoteColumn;
  if (narrowed) column = std::min(column, settings.lowest_column);
  return std::clamp(column, FirstNoteColumn, LastNoteColumn);
}

namespace {

// The draft of `frame_count` frames with `settings`; with `known_choir` the recording is drafted as
// a choir, otherwise whether it is one is found on its notes and told in `found_choir`.
std::vector<DraftNote> draft_pass(const float* level_rows, int row_stride, int frame_count,
                                  const DraftSettings& settings, bool known_choir, bool* found_choir) {
  std::vector<DraftNote> notes;
  const bool choir_voices = known_choir && settings.choir_upper_voices;
  std::vector<int> path = melody_line(level_rows, row_stride, frame_count, settings, choir_voices);
  std::vector<float> below_levels;
  if (settings.voice == DraftVoice::Below) {
    below_levels = levels_without_top_voice(level_rows, row_stride, frame_count, path);
    level_rows = below_levels.data();
    row_stride = ColumnCount;
    path = melody_line(level_rows, row_stride, frame_count, settings, false, &path);
  }

  // The path's runs of one note, each with its strength as the dips are found on it.
  struct Run {
    int first, last, note;
    std::vector<float> strength;
  };
  std::vector<Run> runs;
  for (int f = 0; f < frame_count;) {
    int g = f;
    while (g + 1 < frame_count && path[g + 1] == path[f]) ++g;
    if (path[f] != SilentState) runs.push_back({f, g, path[f], run_strength(level_rows, row_stride, f, g, path[f], settings)});
    f = g + 1;
  }
  // How much the recording's held notes swing (over the stretch drafted): the median of the
  // quartile spreads of the strength of its runs of 8 frames or more. It is the instrument's, so it
  // is taken over the whole stretch: a run of two repeated notes has a spread of its own as wide as
  // a swinging note's.
  std::vector<float> swings;
  for (const Run& run : runs)
    if (run.last - run.first + 1 >= 8) swings.push_back(quartile_spread(run.strength));
  float song_swing = 0.0f;
  if (!swings.empty()) {
    std::nth_element(swings.begin(), swings.begin() + std::ptrdiff_t(swings.size() / 2), swings.end());
    song_swing = swings[swings.size() / 2];
  }
  std::vector<DraftNote> pieces;
  for (const Run& run : runs)
    split_run(level_rows, row_stride, run.first, run.last, run.note, run.strength, settings, song_swing, 0.0f, pieces);

  const float flicker = level_flicker(level_rows, row_stride, pieces, settings.onset_spread);
  // A choir: its notes flicker, yet swing little over a held note (a synthesiser whose beating
  // flickers as much swings far more). Its notes die away slowly, so two notes of one key dip less
  // than the recording's swing asks: the runs are split again at choir_dip_db.
  const bool choir = known_choir || (flicker >= settings.onset_flicker_db && song_swing <= settings.choir_swing_max_db);
  if (found_choir) *found_choir = choir;
  // A deeply swinging held note's troughs, where the path rested, are bridged: not a choir's, nor
  // the voice below's, whose rests are also the top voice's.
  std::vector<NoteSpan> spans, bridged;
  for (const Run& run : runs) spans.push_back({run.first, run.last, run.note});
  const SpanStrength strength = [&](const NoteSpan& s) {
    return run_strength(level_rows, row_stride, s.first, s.last, s.note, settings);
  };
  const SpanStrength frame_strength = [&](const NoteSpan& s) {  // not smoothed
    std::vector<float> level(std::size_t(s.last - s.first + 1));
    for (int f = s.first; f <= s.last; ++f)
      level[std::size_t(f - s.first)] = note_strength(level_rows + std::size_t(f) * row_stride, s.note, 1);
    return level;
  };
  const std::vector<NoteSpan> unbridged = spans;
  if (!choir && settings.voice == DraftVoice::Top)
    spans = bridge_short_rests(spans, settings.rest_bridge, strength, bridged, &frame_strength);
  if (!bridged.empty()) {
    // A sound whose troughs take its held notes under the silence dips as deep elsewhere in them
    // without a new note: the joined runs are split only at dips deeper than its held notes'.
    const float held_dip = settings.held_split_share * held_dip_db(unbridged, strength, settings.rest_bridge);
    pieces.clear();
    for (const NoteSpan& s : spans)
      split_run(level_rows, row_stride, s.first, s.last, s.note, strength(s), settings, song_swing, held_dip, pieces);
    join_across_rests(pieces, 0, bridged);
  }
  if (choir && settings.choir_dip_db > 0.0f) {
    DraftSettings shallower = settings;
    shallower.repeat_dip_db = settings.choir_dip_db;
    shallower.modulation_share = 0.0f;
    shallower.ensemble_dip_share = 0.0f;
    std::vector<DraftNote> split;
    for (const Run& run : runs) {
      const std::size_t first_piece = split.size();
      split_run(level_rows, row_stride, run.first, run.last, run.note, run.strength, shallower, song_swing, 0.0f,
                split);
      // The new note began before the dip's lowest frame: the old note's release outweighs the
      // new one's slow swell for a while. Each split moves back by choir_split_lead frames (the
      // earlier piece keeps 3 frames at least).
      for (std::size_t k = first_piece + 1; k < split.size(); ++k) {
        const int lead = std::min(settings.choir_split_lead, split[k - 1].last_frame - split[k - 1].first_frame - 2);
        if (lead <= 0) continue;
        split[k - 1].last_frame -= lead;
        split[k].first_frame -= lead;
      }
    }
    // A choir sings a note again now and then; where the held notes dip that deep far more often
    // (a sample whose pitch wavers in its loop, a synthesiser's beating taken for a choir), the
    // dips are the sound's own and tell no new note: the split is kept only while it adds at most
    // choir_split_max_share notes per held note (a run of 8 frames or more), or a single note (one
    // dip in a stretch of a few notes tells nothing of the sound's habit).
    const int added = int(split.size()) - int(pieces.size());
    if (float(added) <= std::max(1.0f, settings.choir_split_max_share * float(swings.size()))) pieces = std::move(split);
  }
  // A choir's other voices heard for a moment are no notes; taken out before the onsets are
  // found, they no longer stop the next note's onset from reaching back past them.
  if (choir) drop_choir_glimpses(pieces, settings.choir_glimpses);
  // Where it flickers (a choir's "aahs"), the onsets below look at a smoothed strength.
  const int smoothing = flicker >= settings.onset_flicker_db ? settings.onset_smoothing_frames : 0;

  // The path changes note once the new note is stronger than the old, which for a slow attack or a
  // long release comes late: the onset is moved back to the steepest rise of the new note's
  // strength shortly before (the frame f whose neighbours f − 1 and f + 1 differ most).
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    DraftNote& piece = pieces[i];
    const bool repeated =
        i > 0 && pieces[i - 1].column == piece.column && pieces[i - 1].last_frame + 1 == piece.first_frame;
    if (repeated) continue;
    const int note = piece.column - FirstNoteColumn;
    const int earliest = std::max(
        {1, piece.first_frame - (choir ? settings.choir_onset_search_frames : settings.onset_search_frames),
         i > 0 ? pieces[i - 1].first_frame + 1 : 0});
    const int latest = std::min(piece.first_frame, piece.last_frame - 1);
    // The strength in dB, each frame the mean of its own and `smoothing` frames either side: a
    // choir's note flickers by 5-8 dB from frame to frame, and a flicker high up a slow attack
    // was its steepest rise. The mean of the dB (not of the power) keeps a sudden step's middle
    // where it is; the mean power of a step is near its top already a frame before it.
    auto frame_strength = [&](int f) {
      return note_strength(level_rows + std::size_t(f) * row_stride, note, settings.onset_spread);
    };
    auto strength = [&](int f) {
      const int from = std::max(0, f - smoothing);
      const int to = std::min(frame_count - 1, f + smoothing);
      float sum = 0.0f;
      for (int g = from; g <= to; ++g) sum += frame_strength(g);
      return sum / float(to - from + 1);
    };
    // Only a rise that reaches near the note's own strength counts (not a click or a neighbour's leak).
    const float reach = settings.voice == DraftVoice::Below ? settings.below_onset_reach_db : settings.onset_reach_db;
    float held = frame_strength(piece.first_frame);
    for (int f = piece.first_frame + 1; f <= std::min(piece.first_frame + 5, piece.last_frame); ++f) {
      held = std::max(held, frame_strength(f));
    }
    int steepest = -1;
    float steepest_rise = settings.onset_rise_db;
    for (int f = earliest; f <= latest; ++f) {
      if (strength(f + 1) < held - reach) continue;
      const float rise = strength(f + 1) - strength(f - 1);
      // A choir's rise that falls back before the path reaches the note is not its onset.
      if (choir && rise >= steepest_rise &&
          choir_rise_falls_back(strength, f, piece.first_frame, settings.choir_rise_hold_share))
        continue;
      if (rise >= steepest_rise) {  // the later of equal rises: a step lies before it
        steepest_rise = rise;
        steepest = f;
      }
    }
    if (steepest < 0) continue;
    if (choir && settings.choir_rise_share > 0.0f) {
      // A choir's note swells in several steps, each flickering: it begins at the first rise
      // that comes near the steepest, if its level holds (within choir_swell_fall_db) up to the
      // steepest; a rise that falls back was a flicker or another voice.
      const float enough = std::max(settings.onset_rise_db, settings.choir_rise_share * steepest_rise);
      for (int f = earliest; f < steepest; ++f) {
        if (strength(f + 1) < held - reach || strength(f + 1) - strength(f - 1) < enough) continue;
        bool held_up = true;
        for (int g = f + 2; g <= steepest && held_up; ++g) held_up = strength(g) >= strength(f + 1) - settings.choir_swell_fall_db;
        if (!held_up) continue;
        steepest = f;
        break;
      }
    }
    int onset = steepest + settings.onset_after_foot;
    if (settings.foot_window_share > 0.0f) {
      // A slow attack rises for longer than the note's analysis window: its onset is nearer the
      // foot of the rise, which for a sudden attack lies half a window (36 periods) early.
      int foot = steepest;
      while (foot > earliest && strength(foot) - strength(foot - 1) >= settings.onset_rise_db / 2) --foot;
      const double half_window_frames = 18.0 / nominal_frequency_of_column(piece.column) * 1000.0 / FrameMs;
      // The smoothing spreads a rise by `smoothing` frames either side: the foot it leaves lies
      // that much before the rise's own.
      foot += smoothing;
      onset = std::min(onset, foot + int(std::lround(settings.foot_window_share * half_window_frames)));
      if (settings.sudden_attack_db > 0.0f) {
        // A sudden attack out of silence rises, in dB, steeply as soon as it enters the window and
        // ever less steeply as it fills it, so the steepest rise of a low note's long window lies
        // near its foot, up to a half window early. A rise of sudden_attack_db or more, spread
        // over half a window to sudden_attack_windows windows, is such an attack: its onset is the
        // middle of the window that first reaches it, the foot plus half a window. (A rise in
        // fewer frames than half a window is no window's smear: its steepest frame stands.) The
        // rise is measured frame by frame: a synthesiser's beating can make its notes flicker, and
        // the smoothing would blunt the very steps this looks for.
        const float step = settings.onset_rise_db / 2;
        int attack_foot = steepest;
        while (attack_foot > earliest && frame_strength(attack_foot) - frame_strength(attack_foot - 1) >= step)
          --attack_foot;
        int top = steepest;
        while (top < piece.last_frame && frame_strength(top + 1) - frame_strength(top) >= step) ++top;
        const float rise_frames = float(top - attack_foot);
        const bool sudden = rise_frames >= float(half_window_frames) &&
                            rise_frames <= settings.sudden_attack_windows * 2.0f * float(half_window_frames) &&
                            frame_strength(top) - frame_strength(attack_foot) >= settings.sudden_attack_db;
        if (sudden) onset = attack_foot + int(std::lround(half_window_frames));
      }
    }
    onset = std::min(piece.first_frame, onset);
    if (onset < piece.first_frame) {
      piece.first_frame = onset;
      if (i > 0 && pieces[i - 1].last_frame >= onset) pieces[i - 1].last_frame = onset - 1;
    }
  }

  // A glimpse of another voice may also be what a note's earlier onset left of the piece before it.
  if (choir) drop_choir_glimpses(pieces, settings.choir_glimpses);
  // The accompaniment the path took as the lead's note stopped (the voice below's end with the top's).
  if (settings.voice == DraftVoice::Top) drop_rest_tails(pieces, settings.rest_tail, frame_strength);
  for (const DraftNote& piece : pieces) {
    if (piece.last_frame - piece.first_frame + 1 < settings.min_note_frames) continue;
    if (!notes.empty() && notes.back().column == piece.column &&
        notes.back().last_frame + 1 >= piece.first_frame) {
      // Keep a one-frame gap between two notes of one row, so that each stays its own note.
      if (notes.back().last_frame > notes.back().first_frame) {
        notes.back().last_frame = piece.first_frame - 2;
      } else {
        continue;
      }
      if (notes.back().last_frame < notes.back().first_frame) notes.pop_back();
    }
    notes.push_back(piece);
  }
  return notes;
}

}  // namespace

std::vector<DraftNote> draft_melody(const float* level_rows, int row_stride, int frame_count,
                                    const DraftSettings& settings) {
  if (frame_count <= 0) return {};
  bool choir = false;
  std::vector<DraftNote> notes = draft_pass(level_rows, row_stride, frame_count, settings, false, &choir);
  // A choir's voices sing chord tones an octave, a twelfth or two octaves apart, where the
  // harmonics of a lower voice fall: a choir's top voice is drafted again with the preference open
  // to those notes (see melody_line). The voice below keeps its first draft: a second would cost
  // it four lines instead of two.
  if (choir && settings.choir_upper_voices && settings.voice == DraftVoice::Top)
    notes = draft_pass(level_rows, row_stride, frame_count, settings, true, nullptr);
  return notes;
}

}  // namespace sonarod::viewer
