// The voices under the melody draft's note: in an ensemble the lower voices play with the lead, so
// where the lead's note is played again they stop and start again with it, while a held note's
// tremolo or beating (a synthesiser's, an organ's) moves the lead's own level alone.
#pragma once

#include <vector>

namespace sonarod::viewer {

// Frames before a dip over which the voices' level before the dip is taken.
inline constexpr int VoicesLookbackFrames = 6;

// The level of the voices below note index `note` in frames first..last (index 0 the frame
// `first`): the power sum, in dB, of the note rows more than a semitone under it (the note's own
// rows and its vibrato's neighbour lie within a semitone; its harmonics lie above it).
std::vector<float> voices_below(const float* level_rows, int row_stride, int first, int last, int note);

// Whether the voices below, `below` (index 0 the frame `first`, up to `last`), dip together with
// the note at frame `valley`: their highest level over the VoicesLookbackFrames frames up to the
// valley stands at least `fall_db` over their lowest within a frame of it, and lies within
// `reach_db` of `note_peak`, the note's strength before the dip (voices that loud are other
// instruments, not the note's own leak into the rows below it).
bool voices_dip_with(const std::vector<float>& below, int first, int last, int valley, float note_peak, float fall_db,
                     float reach_db);

}  // namespace sonarod::viewer
