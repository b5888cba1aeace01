// A note's strength frame by frame, and where a run of one note on the draft's path splits into
// notes: at dips that rise again (a note played again after a gap), deeper than the recording's held
// notes swing, shallower in an ensemble whose voices below dip with the lead, and at a legato click.
#pragma once

#include <vector>

#include "viewer/analysis/melody_draft.h"
#include "viewer/session/draft_note.h"

namespace sonarod::viewer {

// The loudness of note index `note` in one frame: the amplitudes of its first three harmonics,
// each with the rows `spread` semitones either side, in dB. With a spread of 1 it is steady under
// vibrato (which moves the energy between neighbouring rows, while a new attack raises all of
// them); with 0 it tells a note from its neighbour a semitone away.
float note_strength(const float* row, int note, int spread);

// The strength `strength` (dB, frame after frame) with each frame's power the mean of its own and
// `reach` frames either side: a choir's or a wavering voice's level flickers by several dB from
// frame to frame, while a new attack after a gap lasts longer than a frame.
std::vector<float> smoothed(const std::vector<float>& strength, int reach);

// The strength of note index `note` over frames first..last, smoothed as settings ask.
std::vector<float> run_strength(const float* level_rows, int row_stride, int first, int last, int note,
                                const DraftSettings& settings);

// The spread between the quartiles of a run's strength, its first frames (the attack) left out.
float quartile_spread(const std::vector<float>& strength);

// Splits the run first..last of note index `note` where the note's strength (`strength`, as
// run_strength gives it) dips by the repeat's dip below the peak before it and rises again by as
// much, and appends the pieces to `notes`. `song_swing`: how much the recording's held notes swing;
// `held_dip`: the least dip (dB) that may split, as the held notes' troughs ask (0: none).
void split_run(const float* level_rows, int row_stride, int first, int last, int note,
               const std::vector<float>& strength, const DraftSettings& settings, float song_swing,
               float held_dip, std::vector<DraftNote>& notes);

}  // namespace sonarod::viewer
