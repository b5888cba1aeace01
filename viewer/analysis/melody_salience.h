// Pitch salience for the melody draft: how strongly each note row is heard as the fundamental of
// a harmonic sound, from the levels of the note filters.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace sonarod::viewer {

// Harmonics summed for each candidate pitch, and the weight of harmonic h: HarmonicDecay^(h−1).
inline constexpr int SalienceHarmonics = 8;
inline constexpr float HarmonicDecay = 0.8f;

// The rows of harmonics 2 to 8 above a note's row: the nearest semitone of h times its frequency.
inline constexpr std::array<int, 7> HarmonicRowsAbove{12, 19, 24, 28, 31, 34, 36};

// Whether a note `above` semitones over another lies where one of that note's harmonics 2 to 8
// falls (the 5th to 8th, which lie between rows, with the rows either side): such a note may be the
// lower note's own partial rather than a voice of its own.
inline bool lies_on_harmonic(int above) {
  return std::any_of(HarmonicRowsAbove.begin(), HarmonicRowsAbove.end(),
                     [above](int h) { return above == h || (h >= 28 && std::abs(above - h) <= 1); });
}

// The salience of `frame_count` frames of levels, `level_rows` pointing at the first frame's row
// of `row_stride` floats (columns 2..75 the note levels in dB). For every frame, 74 values (note
// column c at index c − 2) in dB: 20 × log10 of the weighted sum, over the harmonics h of the note,
// of the amplitude (10^(level/20)) of the note row nearest to h times its frequency; harmonics
// above C8 count nothing. The result has frame_count × 74 values, frame after frame.
std::vector<float> melody_salience(const float* level_rows, int row_stride, int frame_count);

// The level of the salience that loud frames reach: the 90th percentile of each frame's best
// (`salience` as melody_salience gives it, frame_count frames).
float loud_salience(const std::vector<float>& salience, int frame_count);

}  // namespace sonarod::viewer
