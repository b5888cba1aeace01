// A held note's short rests. A sound whose level swings deeply as it is held (a synthesiser's
// tremolo, detuned oscillators that beat) takes a held note, in its troughs, under the silence's
// score for a few frames: the path rests there and the note comes out in pieces. How deep such a
// sound's held notes dip shows on the runs the path holds through: each run's deepest dip, a
// steady instrument's a few dB, a tremolo's 12-14. A short rest between two runs of one note is
// bridged where the note's strength across it dips no deeper than that, by a share; a real rest
// before a note is played again dips well below it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "viewer/session/draft_note.h"

namespace sonarod::viewer {

struct RestBridge {
  // Rests of at most this many frames between two runs of one note may be bridged. 0: none.
  int max_gap_frames = 25;
  // A rest is bridged where the note's strength across it comes within held_dip_share × the
  // recording's held dip of the highest strength before it and of the highest after it.
  float held_dip_share = 1.8f;
  // The held dip: over the runs of at least min_run_frames frames, each run's deepest dip (below
  // the highest strength before it and the highest after it, its first skip_frames, the attack,
  // left out), the value `quantile` of the way up.
  int min_run_frames = 8;
  int skip_frames = 3;
  float quantile = 0.75f;
  // A held note played again rises out of its rest suddenly, a tremolo's or a beat's trough
  // smoothly: where the earlier run holds min_run_frames or more and the note's strength frame by
  // frame (not smoothed) rises by again_rise_db from one frame to the next out of the rest, the
  // rest is kept, however shallow. 0: no such check.
  float again_rise_db = 10.0f;
};

// A run of the path: frames first..last on note index `note`.
struct NoteSpan {
  int first = 0;
  int last = 0;
  int note = 0;
};

// The strength of a run's note over its frames, in dB, frame after frame, as its dips are judged.
using SpanStrength = std::function<std::vector<float>(const NoteSpan&)>;

// How deep the held notes of `runs` dip (dB), as RestBridge describes; 0 without a long run.
float held_dip_db(const std::vector<NoteSpan>& runs, const SpanStrength& strength, const RestBridge& bridge);

// `runs` in time order, never overlapping. Joins each run with the next where both hold one note,
// 1..bridge.max_gap_frames frames lie between them, and the strength of the joined run across
// those frames dips less than bridge.held_dip_share × the held dip of `runs` (held_dip_db) below
// the highest strength before them or the highest after them. Returns the runs joined; each
// bridged rest is added to `bridged` (its frames as a span).
// With `frame_strength` (the strength frame by frame, unsmoothed), a rest left by a sudden rise
// (bridge.again_rise_db) is kept.
std::vector<NoteSpan> bridge_short_rests(const std::vector<NoteSpan>& runs, const RestBridge& bridge,
                                         const SpanStrength& strength, std::vector<NoteSpan>& bridged,
                                         const SpanStrength* frame_strength = nullptr);

// Joins the touching notes of one column among pieces[from...] whose boundary (the earlier one's
// last frame) lies in one of the `bridged` rests or the frame either side: a split there would
// be the trough again.
void join_across_rests(std::vector<DraftNote>& pieces, std::size_t from, const std::vector<NoteSpan>& bridged);

}  // namespace sonarod::viewer
