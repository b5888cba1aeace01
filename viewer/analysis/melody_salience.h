// Pitch salience for the melody draft: how strongly each note row is heard as the fundamental of
// a harmonic sound, from the levels of the note filters.
#pragma once

#include <vector>

namespace sonarod::viewer {

// Harmonics summed for each candidate pitch, and the weight of harmonic h: HarmonicDecay^(h−1).
inline constexpr int SalienceHarmonics = 8;
inline constexpr float HarmonicDecay = 0.8f;

// The salience of `frame_count` frames of levels, `level_rows` pointing at the first frame's row
// of `row_stride` floats (columns 2..75 the note levels in dB). For every frame, 74 values (note
// column c at index c − 2) in dB: 20 × log10 of the weighted sum, over the harmonics h of the note,
// of the amplitude (10^(level/20)) of the note row nearest to h times its frequency; harmonics
// above C8 count nothing. The result has frame_count × 74 values, frame after frame.
std::vector<float> melody_salience(const float* level_rows, int row_stride, int frame_count);

}  // namespace sonarod::viewer
