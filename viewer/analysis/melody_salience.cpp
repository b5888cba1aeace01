/*
 * Scores each note of each frame by a decaying sum of its harmonics' amplitudes, and reduces that
 * table, packed at NoteCount values per frame, to the one level its loud frames reach.
 */
#include "viewer/analysis/melody_salience.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

// Semitones from a fundamental to its harmonic h (h = 1..8), rounded to the nearest row.
constexpr std::array<int, SalienceHarmonics> HarmonicOffsets{0, 12, 19, 24, 28, 31, 34, 36};

}  // namespace

std::vector<float> melody_salience(const float* level_rows, int row_stride, int frame_count) {
  std::vector<float> salience(std::size_t(frame_count) * NoteCount);
  std::array<float, SalienceHarmonics> weights{};
  float weight = 1.0f;
  for (float& w : weights) {
    w = weight;
    weight *= HarmonicDecay;
  }
  std::array<float, NoteCount> amplitude{};
  for (int f = 0; f < frame_count; ++f) {
    const float* row = level_rows + std::size_t(f) * row_stride;
    for (int n = 0; n < NoteCount; ++n) amplitude[n] = std::pow(10.0f, row[FirstNoteColumn + n] / 20.0f);
    float* out = salience.data() + std::size_t(f) * NoteCount;
    for (int n = 0; n < NoteCount; ++n) {
      float sum = 0.0f;
      for (int h = 0; h < SalienceHarmonics; ++h) {
        const int m = n + HarmonicOffsets[h];
        // The offsets ascend, so the first harmonic past the top row ends the sum: note 60 keeps
        // rows 60 and 72 and stops at 79.
        if (m >= NoteCount) break;
        sum += weights[h] * amplitude[m];
      }
      // The floor keeps the logarithm finite, at -180 dB, when the sum vanishes.
      out[n] = 20.0f * std::log10(std::max(sum, 1.0e-9f));
    }
  }
  return salience;
}

float loud_salience(const std::vector<float>& salience, int frame_count) {
  std::vector<float> peaks(static_cast<std::size_t>(frame_count));
  for (int f = 0; f < frame_count; ++f) {
    const float* row = salience.data() + std::size_t(f) * NoteCount;
    peaks[f] = *std::max_element(row, row + NoteCount);
  }
  // Ten frames give index 9, the highest peak; 100 give index 90. At least one frame is needed.
  const auto nth = peaks.begin() + std::ptrdiff_t(frame_count * 9 / 10);
  std::nth_element(peaks.begin(), nth, peaks.end());
  return *nth;
}

}  // namespace sonarod::viewer
