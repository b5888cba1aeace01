// The note filter bank: one single-frequency transform per note column, on a Hamming-weighted
// stretch of N_c samples that holds exactly 36 periods of the note's analysed frequency
// (36 × 44100 / N_c Hz), so that every note has the same relative bandwidth.
//
// note_power evaluates the transform exactly, but folds the weighted stretch into blocks of a whole
// number of periods and uses the half- and quarter-period symmetries of cosine and sine, so that
// nearly all samples need only additions.
#pragma once

#include <cstdint>

#include "viewer/analysis/wav_reader.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// Window length N_c in samples at 44.1 kHz of note column c = 2..75 (entries 0 and 1 unused).
// Every N_c is a multiple of 4; their sum is 451080.
inline constexpr int NoteWindowLength[ColumnCount] = {
    0,     0,     25632, 24192, 22896, 21600, 20448, 19296, 18144, 17136, 16128, 15264, 14400,
    13608, 12816, 12096, 11448, 10800, 10224, 9648,  9072,  8568,  8064,  7632,  7200,  6816,
    6408,  6048,  5712,  5400,  5112,  4824,  4536,  4272,  4032,  3816,  3600,  3408,  3216,
    3024,  2856,  2700,  2544,  2400,  2268,  2136,  2016,  1908,  1800,  1704,  1608,  1512,
    1428,  1352,  1272,  1200,  1136,  1072,  1008,  952,   900,   848,   800,   756,   716,
    676,   636,   600,   568,   536,   504,   476,   452,   424,   400,   380,
};

inline constexpr int WindowCosTableSize = 112844;  // sum of W + 1 over the notes
inline constexpr int BinCosTableSize = 6050;

// What note_power needs of one note.
struct NoteFilter {
  int W = 0;              // quarter window length N_c / 4
  int q = 0;              // count of the folded evaluation
  int window_offset = 0;  // first value of this note in WindowCosTable
  int bin_offset = 0;     // first value of this note in BinCosTable
  int D = 0;              // fold divisor: the first of 36, 18, 12, 9, 6, 4, 3, 2, 1 dividing W
};

struct FilterBank {
  NoteFilter notes[ColumnCount];  // by column
  // Per note: cos(2π j / N_c) for j = 0..W, a quarter period of the window's cosine.
  float window_cos[WindowCosTableSize];
  // Per note: for D = 36, 12 or 4, cos(72π j / N_c) for j = 0..q; otherwise the pairs
  // cos(72π j / N_c), sin(72π j / N_c) for j = 1..q.
  float bin_cos[BinCosTableSize];
};

// The filters and both tables, built on the first call (from any thread) and never changed.
const FilterBank& filter_bank();

// Power of one note at the instant `samples[WindowCentre]`: the squared magnitude of the component
// at 36 periods per window of the Hamming-weighted (divided by 0.46) stretch
// samples[12816 − 2W .. 12816 + 2W − 1], divided by N_c². 0 or more. Uses `weighted` as scratch
// (at least N_c floats).
float note_power(const NoteFilter& note, const std::int16_t* samples, float* weighted);

}  // namespace sonarod::viewer
