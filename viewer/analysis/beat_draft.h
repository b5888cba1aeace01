// The beat draft: the beats of a stretch of the levels following a changing tempo, the metre and
// the downbeats, as a first draft of the drawing's rhythm lines for the user to correct.
//
// Four steps: an onset strength per frame (the rises of every note row, beat_onsets), the tempo
// as it changes (a tempogram of that strength and the smoothest strong path through it,
// beat_tempo), the beats (a dynamic-programming path of onset peaks whose gaps follow the local
// tempo and which passes through every anchor, beat_path), and the metre with the downbeats (the
// bar length and phase where the harmony changes and the bass comes in, the beat's division in two
// or three). Where the pulse reads more than one way (dotted quarters or quarters, a beat or its
// half, a fermata filled with beats) the onsets at the beats' quarters or the fit of the bars to the
// harmony decide. Unless the user tapped, the lead's notes (the melody draft) also tell the dotted
// beat where bowed and sung onsets do not show it, the bar where the voices move with the lead
// (beat_lead), and its length where the lead's phrases fill bars of one length only (beat_phrase).
#pragma once

#include <vector>

namespace sonarod::viewer {

// The tunable choices of the beat draft, with the values measured best on the test songs.
struct BeatDraftSettings {
  // The beat's period lies between these frame counts (0.3 s to 1.5 s: 200 to 40 beats a minute).
  int min_period_frames = 15;
  int max_period_frames = 75;
  // The period a listener prefers (about 0.52 s), and how far in octaves that preference reaches.
  float preferred_period_frames = 26.0f;
  float preference_octaves = 0.9f;
  // The tempogram: windows of this many frames every step frames.
  int tempo_window_frames = 300;
  int tempo_step_frames = 25;
  // The tempo path's cost of a change of period between two steps, per octave changed.
  float tempo_change_cost = 6.0f;
  // Where the onsets are soft (in the share the strength of new notes is blended in, below), a
  // tempogram step counts by how much onset its window holds: its observation is weighed by its
  // strongest autocorrelation against the median step's (at most 1), and a change of period costs
  // soft_tempo_change_factor times as much. Sung notes that swell in are few and late in a 6 s
  // window; the windows that hear only a few of them would otherwise steer the path as firmly as
  // those full of notes, each towards whatever period its few onsets and the preference favour.
  float soft_tempo_change_factor = 2.0f;
  // Where the onsets are soft, the group's re-entries (onsets of at least reentry_strength standard
  // deviations: the whole group coming in at once after a rest, on a beat) lie whole numbers of beats
  // apart: a period is weighed by how near a whole number of its beats the gaps between successive
  // re-entries whose middle lies within reentry_reach_frames of the step are, counted along the
  // tempo path's first reading so that rubato does not break the count. The weight is the mean fit
  // of those gaps to the power reentry_fit_power: a period the re-entries fit half as well as the
  // best keeps 0.3 of its observation, so that they outweigh a tempogram that favours 1.5 beats or
  // three quarters of one (a choir's random quaver rhythms and late swells often do). At a power of
  // 2 a first reading that is wrong for a while (and so miscounts the gaps across it) wins instead.
  // A gap's count is trusted less the more beats it holds: the tempo may drift by reentry_drift of
  // a beat per beat across it (rubato, or a first reading a little off), so a period that fits the
  // gaps only as many short beats (the quavers, three quarters of the beat) no longer ties with one
  // that fits them as fewer, longer beats.
  float reentry_strength = 5.0f;
  int reentry_reach_frames = 600;
  float reentry_fit_power = 1.75f;
  float reentry_drift = 0.015f;
  // A dotted beat is felt at the tempo of its pair of quavers: a period whose autocorrelation leads
  // that at two and four thirds of it by dotted_lead_none is weighed, fully from dotted_lead_full,
  // by the preference for two thirds of it, when those lags are at least dotted_grid_share of it.
  float dotted_lead_none = 1.4f;
  float dotted_lead_full = 1.6f;
  float dotted_grid_share = 0.3f;
  // Half a dotted beat (a quaver and a half) is felt as the dotted beat it halves where the whole
  // recording's autocorrelation at four thirds of it leads that at it by half_dotted_lead_none (wholly
  // from half_dotted_lead_full; beat_dotted_tempo.h).
  float half_dotted_lead_none = 1.3f;
  float half_dotted_lead_full = 1.5f;
  // How strongly a beat's gap keeps to the local period: the cost is tightness × (ln(gap/period))².
  float tightness = 100.0f;
  // Unless the user tapped, the beats are also found with their gaps kept firm_tightness_factor
  // times as tightly, and that reading is taken when the harmony shows its bars more clearly (a
  // higher bar contrast). Where for a while the onsets lie between the beats (notes that swell in
  // late, a stretch of syncopation), the usual path drifts there by a few slightly short gaps and
  // back, gaining or losing a beat, which puts every bar after it out of step; the firm path keeps
  // the beat through it, but follows rubato less well.
  float firm_tightness_factor = 3.0f;
  // Soft onsets (voices moving together in bowed or sung notes): where the usual onset strength has
  // much background between its peaks, the strength of new notes (rises above each row's peak over
  // the last new_note_window_frames) takes its place, wholly from a background of
  // soft_background_full, not at all up to soft_background_none.
  int new_note_window_frames = 6;
  float soft_background_none = 0.33f;
  float soft_background_full = 0.40f;
  // The onsets are soft as well where most of that background is not new notes: where the usual
  // onset strength's background is swell_ratio_full times that of the new notes' strength or more
  // (a choir's voices swelling and beating on held notes, however sharply its samples begin), none
  // up to swell_ratio_none. The larger of the two shares is taken.
  float swell_ratio_none = 1.85f;
  float swell_ratio_full = 2.05f;
  // Of that strength, this share is the change of the sound's spread over the rows between the
  // novelty_span_frames before and those after (row_novelty).
  float soft_novelty_share = 0.3f;
  int novelty_span_frames = 8;
};

// The metre of the drafted lines: how many felt beats make a bar and whether the felt beat is a
// quarter (2/4, 3/4, 4/4) or a dotted quarter divided in three (6/8, 9/8, 12/8). With a dotted
// quarter beat the lines fall on every eighth, so one line is always one beat of the signature.
struct Metre {
  int beats_per_bar = 4;
  bool dotted_quarter_beat = false;
  friend bool operator==(const Metre&, const Metre&) = default;

  // The signature's numerator and denominator: 4/4 for four quarter beats, 6/8 for two dotted ones.
  int numerator() const { return dotted_quarter_beat ? 3 * beats_per_bar : beats_per_bar; }
  int denominator() const { return dotted_quarter_beat ? 8 : 4; }
  // Lines in one bar: one per beat of the signature.
  int lines_per_bar() const { return numerator(); }
  // Lines in one felt beat.
  int lines_per_beat() const { return dotted_quarter_beat ? 3 : 1; }
};

struct BeatDraft {
  // The frames of the lines in time order, one per beat of the signature; lines[0] is a downbeat
  // at or before the first note, the last line lies after the last note. Frames count from the
  // first row given, and may lie outside the stretch when the music fills it to its edges.
  std::vector<int> lines;
  Metre metre;
  // The felt beat's tempo in beats a minute: the slowest and fastest of the drafted beats.
  double slowest_bpm = 0;
  double fastest_bpm = 0;
};

// The onset strength the beats are drafted on (one value a frame): the rises of all rows, and where
// those have much background between their peaks, the strength of new notes blended in.
std::vector<float> draft_onset_strength(const float* level_rows, int row_stride, int frame_count,
                                        const BeatDraftSettings& settings = {});

// Drafts the beats of `frame_count` frames of levels: `level_rows` points at the first frame's row
// of `row_stride` floats, columns 2..75 the note levels in dB (as the analysis stores them).
// `anchors` are frames (counted from that first row, ascending) that are beats for certain: the
// lines the user drew. The drafted lines pass through every anchor. Nothing when the stretch is
// silent or shorter than two beats, and no anchors are given.
BeatDraft draft_beats(const float* level_rows, int row_stride, int frame_count, const std::vector<int>& anchors = {},
                      const BeatDraftSettings& settings = {});

}  // namespace sonarod::viewer
