// The melody draft: the predominant melodic line of a stretch of the levels, cut into notes on the
// semitone rows, as a first draft for the user to correct.
//
// Three steps: the pitch salience of every note row (melody_salience: harmonic summation), the
// smoothest strong path through it with silences where the lead rests (melody_path: Viterbi), and
// the path cut into notes: runs of one row, split where the level of that row dips and rises again
// (a re-articulated repeated note), runs too short to be a note dropped.
#pragma once

#include <vector>

#include "viewer/analysis/melody_choir.h"
#include "viewer/analysis/melody_octave.h"
#include "viewer/analysis/melody_path.h"
#include "viewer/analysis/melody_rest.h"
#include "viewer/analysis/melody_rest_bridge.h"
#include "viewer/analysis/melody_rest_tail.h"
#include "viewer/analysis/melody_top_run.h"
#include "viewer/analysis/melody_upper_voice.h"
#include "viewer/session/draft_note.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

// Which voice of an ensemble the draft follows: the top voice, which carries the tune, or the
// voice just below it (an ensemble's second voice).
enum class DraftVoice { Top, Below };

// The tunable choices of the draft, with the values measured best on the test songs.
struct DraftSettings {
  PathCosts costs;
  // A frame is silent when no note's salience comes within this many dB of the loud frames'
  // salience (the 90th percentile of every frame's strongest note).
  float silence_below_db = 12.0f;
  // Over a loud accompaniment the silence is judged against the accompaniment's own level.
  RestLevel rest;
  // A frame is silent, too, when its loudest note row is less than this many dB above the median
  // of its rows (silence, noise, a flat spectrum).
  float min_contrast_db = 10.0f;
  // Below this note column each semitone lowers the score of a note by low_note_penalty dB: a
  // lead line seldom goes as low as the bass and the chords beneath it.
  int low_note_column = 22;  // G3
  float low_note_penalty = 2.0f;
  // A run of one note is split where its strength (harmonics 1 to 3, each with the rows a semitone
  // either side, so that vibrato does not count) falls by at least this many dB and rises again.
  float repeat_dip_db = 8.0f;
  // The strength whose dips split a run is first smoothed: each frame's power the mean of its own
  // and this many frames either side (a sung note's level flickers from frame to frame). 0: none.
  int dip_smoothing_frames = 1;
  // A sound's own tremolo or beating takes the level of a held note down and up again: a dip must
  // also reach modulation_share × how much the recording's notes swing (the median, over its runs
  // of 8 frames or more, of the spread between the quartiles of the smoothed strength). A share of
  // 0: no such check.
  float modulation_share = 3.5f;
  // In a recording whose held notes' troughs take them under the silence (rests bridged, see
  // rest_bridge below) a dip must also reach held_split_share × how deep its held notes dip (the
  // held dip of melody_rest_bridge.h, 11-14 dB for a synthesiser's tremolo or beat): such a sound
  // falls about as deep elsewhere in its notes, at no new note. 0: no such check.
  float held_split_share = 1.4f;
  // The path's short rests inside a held note whose level swings (its troughs) are bridged where
  // the split of runs would not cut the joined run there.
  RestBridge rest_bridge;
  // In an ensemble a repeated note's gap also stops the voices below it, and the new note often
  // comes back weaker than the old one's attack (a bow), or the gap is too short to dip far (a
  // tongued quaver): a dip of ensemble_dip_share × the recording's swing (at least
  // ensemble_dip_floor_db) that rises again by ensemble_rise_share of what a dip must otherwise
  // rise splits the run where the voices below the note (rows more than a semitone under it) fall
  // with it by ensemble_voices_fall_db, having stood within ensemble_voices_reach_db of the note's
  // strength. A tremolo or a beat moves the note's own level alone. A share of 0: no such split.
  float ensemble_dip_share = 2.7f;
  float ensemble_dip_floor_db = 4.5f;
  float ensemble_rise_share = 0.4f;
  float ensemble_voices_fall_db = 5.0f;
  float ensemble_voices_reach_db = 16.0f;
  // A choir: the notes' level flickers (see onset_flicker_db below) while the recording's swing
  // stays at most choir_swing_max_db (a synthesiser whose beating flickers as much swings more). A
  // choir's notes die away slowly, and two notes of one key dip only 6-9 dB between them: there a
  // dip of choir_dip_db splits a run whatever the swing (0: no such split), and the split moves
  // back choir_split_lead frames (until then the old note's release outweighs the new note's slow
  // swell); but where that split would add more than choir_split_max_share notes per held note
  // (and more than one), the dips are the sound's own and the split is not made. A choir's note
  // swells in steps: its onset is the earliest rise reaching choir_rise_share of the steepest (0:
  // the steepest), provided the strength does not fall more than choir_swell_fall_db below that
  // rise's top before the steepest. A choir's path changes note later still: its onset search
  // reaches choir_onset_search_frames back.
  float choir_swing_max_db = 3.5f;
  float choir_dip_db = 7.0f;
  int choir_split_lead = 6;
  float choir_split_max_share = 0.25f;
  float choir_rise_share = 0.6f;
  float choir_swell_fall_db = 2.0f;
  int choir_onset_search_frames = 10;
  // Once a choir's note has swelled it holds its level: a rise whose strength falls back by more
  // than choir_rise_hold_share of the rise before the path reaches the note is no onset (see
  // choir_rise_falls_back; 0: every rise counts).
  float choir_rise_hold_share = 0.5f;
  // A choir's other voices heard for a moment (a quicker attack, a new chord tone under a held
  // note) are dropped, or joined to the held note around them.
  ChoirGlimpses choir_glimpses;
  // A choir's voices sing chord tones an octave or a fifth apart, so the upper one may lie where a
  // harmonic of a lower voice falls: in a choir the top voice's preference (below) may go to such a
  // note when its own row is at least as loud as the strongest note's row.
  bool choir_upper_voices = true;
  // The onset of a note the path reaches from another note or from silence is moved back, at
  // most onset_search_frames, to the frame in the middle of the note's steepest rise (the frame f
  // where the strength of f + 1 exceeds that of f − 1 most, by at least onset_rise_db), plus
  // onset_after_foot frames; here the strength takes the rows onset_spread semitones either side
  // of each harmonic. Where the notes' level flickers from frame to frame (the median, over the
  // notes, of the median step of a note's strength over its first frames reaches onset_flicker_db:
  // a choir's "aahs"), each frame's strength (in dB) is the mean of its own and
  // onset_smoothing_frames either side, and the foot is put back by as many frames. Only a rise
  // to within onset_reach_db of the note's strength in its first frames counts. The onset is then
  // taken no later than the foot of that rise plus foot_window_share × half the note's analysis
  // window (36 periods): a slow attack rises for longer than the window, a sudden one starts rising
  // half a window early.
  int onset_search_frames = 8;
  float onset_rise_db = 3.0f;
  int onset_after_foot = -1;
  float onset_reach_db = 20.0f;
  int onset_spread = 0;
  int onset_smoothing_frames = 1;
  float onset_flicker_db = 2.0f;
  float foot_window_share = 1.0f;
  // A rise of at least sudden_attack_db from its foot to its top, spread over half the note's
  // analysis window to sudden_attack_windows × that window, is a sudden attack out of silence (a
  // synthesiser's) smeared by the window: its onset is the foot plus half a window, wherever its
  // steepest frame lies. 0: no such rule.
  float sudden_attack_db = 40.0f;
  float sudden_attack_windows = 1.5f;
  // A run is split, too, before a frame where the rows a semitone either side of the note both
  // rise click_rise_db above their median in the run, to within click_reach_db of the note (the
  // click of a note played again without a gap). 0: no such split.
  float click_rise_db = 18.0f;
  float click_reach_db = 20.0f;
  // And only where the note's own strength dips by click_dip_db around that frame: a drum hit
  // raises the rows beside the note too, but takes nothing from it (melody_click.h). 0: no check.
  float click_dip_db = 1.5f;
  // Of the lines near in strength, the upper carries the tune: in every frame the highest note
  // scoring within top_voice_window_db of the best (a peak among its neighbour rows, and not where
  // a harmonic of the best note falls) gains top_voice_bonus_db. 0: no such preference.
  float top_voice_bonus_db = 3.0f;
  float top_voice_window_db = 4.0f;
  // A run of the top voice's path under a note a few semitones above it that scores as well over
  // the whole run is moved up to that note (the preference above wins frame by frame, but by too
  // little to pay the changes of note).
  TopRun top_run;
  // A run of the top voice's path with a strong note about an octave above it, nearer the line's
  // pitch around it, is moved up to that note (a lower voice doubling the tune).
  OctaveLift octave_lift;
  // Then a run under a note a few semitones above it that scores nearly as well over the run and
  // shows harmonics of its own the run's note cannot explain is moved up to it (a tune whose own
  // row sounds weaker than an inner voice's). After the octave lift: a lower voice doubling the
  // tune an octave down is lifted to the tune, not to an inner voice between.
  UpperVoice upper_voice;
  // A short piece of the accompaniment the path takes as the lead's note stops, before a rest, is
  // dropped.
  RestTail rest_tail;
  // Notes of fewer frames are dropped.
  int min_note_frames = MinDraftNoteFrames;
  // The draft's pitch range: note columns lowest_column..highest_column (2..75, both included).
  // Narrowing it moves the draft to another voice of an ensemble: the line is then the strongest
  // within the range.
  int lowest_column = FirstNoteColumn;
  int highest_column = LastNoteColumn;
  // Within a narrowed range, a note's score is at most its own row's level plus this many dB.
  float range_fundamental_db = 10.0f;
  // The voice drafted. The voice below is found under the top voice's line: in every frame where
  // the top voice sounds, its note and harmonics are taken out of the levels and only notes at
  // least below_gap semitones under it score; where the top voice rests, so does the voice below.
  DraftVoice voice = DraftVoice::Top;
  int below_gap = 2;
  // The voice below prefers, as the top voice does, the highest note near the strongest, but from
  // further down and by more: the highest scoring within below_window_db of the best gains
  // below_bonus_db (under the top voice, a lower voice's harmonics often make the voice beneath it
  // score best; a second voice played softer than the others is still the one wanted).
  float below_window_db = 10.0f;
  float below_bonus_db = 7.0f;
  // For the voice below, onset_reach_db is this instead: its onset looks only at rises to within
  // this many dB of the note. With the top voice taken out of its levels, a rise far beneath the
  // note is more often what is left of another voice than the note's own attack, and taking it put
  // the second voice's onsets early.
  float below_onset_reach_db = 13.0f;
};

// The lowest note column whose level the draft with `settings` uses. The salience of a note looks
// only at its own row and the rows above; and below low_note_column − silence_below_db /
// low_note_penalty the low-note penalty leaves a note no chance against silence unless its
// salience exceeds the loud frames' own. A narrowed range reaching lower keeps its lowest column.
// An analysis made only for the draft computes no rows below it: the bass rows have the longest
// windows, the ones below G3 cost more than all the others together.
int lowest_useful_column(const DraftSettings& settings);

// Drafts the melody of `frame_count` frames of levels: `level_rows` points at the first frame's
// row of `row_stride` floats, columns 2..75 the note levels in dB (as the analysis stores them).
// Frames of the notes count from that first row. The notes come in time order and never overlap;
// two notes of one column are never in adjacent frames (a gap of at least one frame keeps them
// apart).
std::vector<DraftNote> draft_melody(const float* level_rows, int row_stride, int frame_count,
                                    const DraftSettings& settings = {});

}  // namespace sonarod::viewer
