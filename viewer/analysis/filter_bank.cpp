#include "viewer/analysis/filter_bank.h"

#include <cmath>
#include <memory>

namespace sonarod::viewer {

namespace {

// Hamming weights divided by 0.46: w(n) = 27/23 − cos(2πn / N), 4/23 at the ends, 50/23 in the middle.
constexpr double EndWeight = 4.0 / 23.0;
constexpr double MeanWeight = 27.0 / 23.0;
constexpr double MiddleWeight = 50.0 / 23.0;

constexpr long double Pi = 3.141592653589793238462643383279502884L;

// Fold divisors in the order they are tried.
constexpr int FoldDivisors[] = {36, 18, 12, 9, 6, 4, 3, 2, 1};

bool quarter_period_case(int D) {
  return D == 36 || D == 12 || D == 4;
}
bool half_period_case(int D) {
  return D == 18 || D == 6 || D == 2;
}

// One accumulation step: the sum is formed in double precision and stored back in single.
inline float add(float sum, double term) {
  return static_cast<float>(sum + term);
}

}  // namespace

namespace {

void make_filter_tables(FilterBank& bank) {
  int window_offset = 0;
  int bin_offset = 0;
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    NoteFilter& note = bank.notes[c];
    note.W = NoteWindowLength[c] / 4;
    for (int divisor : FoldDivisors) {
      if (note.W % divisor == 0) {
        note.D = divisor;
        break;
      }
    }
    const int Q = note.W / note.D;
    const long double quarter4 = 4.0L * note.W;  // N_c, as the denominator of every argument

    note.window_offset = window_offset;
    for (int j = 0; j <= note.W; ++j) {
      bank.window_cos[window_offset + j] = static_cast<float>(std::cos(j * (2.0L * Pi) / quarter4));
    }
    window_offset += note.W + 1;

    note.bin_offset = bin_offset;
    if (quarter_period_case(note.D)) {
      note.q = Q;
      for (int j = 0; j <= Q; ++j) {
        bank.bin_cos[bin_offset + j] = static_cast<float>(std::cos(j * (72.0L * Pi) / quarter4));
      }
      bin_offset += Q + 1;
    } else {
      note.q = Q / 2;  // Q is odd here: Q = 2q + 1
      for (int j = 1; j <= note.q; ++j) {
        const long double phase = j * (72.0L * Pi) / quarter4;
        bank.bin_cos[bin_offset + 2 * (j - 1)] = static_cast<float>(std::cos(phase));
        bank.bin_cos[bin_offset + 2 * (j - 1) + 1] = static_cast<float>(std::sin(phase));
      }
      bin_offset += 2 * note.q;
    }
  }
}

}  // namespace

const FilterBank& filter_bank() {
  static const std::unique_ptr<FilterBank> bank = [] {
    auto made = std::make_unique<FilterBank>();
    make_filter_tables(*made);
    return made;
  }();
  return *bank;
}

float note_power(const NoteFilter& note, const std::int16_t* samples, float* y) {
  const int W = note.W;
  const int q = note.q;
  const int N = 4 * W;
  const float* t = filter_bank().window_cos + note.window_offset;
  const float* B = filter_bank().bin_cos + note.bin_offset;
  const std::int16_t* s = samples + WindowCentre - 2 * W;  // s[n], n = 0..N − 1

  // 1. Weighting, using the quarter-wave table and the window's symmetries.
  y[0] = static_cast<float>(s[0] * EndWeight);
  y[2 * W] = static_cast<float>(s[2 * W] * MiddleWeight);
  for (int i = 1; i <= W; ++i) {
    const auto a = static_cast<float>(MeanWeight - t[i]);
    const auto b = static_cast<float>(MeanWeight + t[i]);
    y[i] = s[i] * a;
    y[N - i] = s[N - i] * a;
    y[2 * W + i] = s[2 * W + i] * b;
    y[2 * W - i] = s[2 * W - i] * b;
  }

  // 2. Folding into M blocks of 1, 3 or 9 periods and summing against the bin's cosine and sine.
  float re = 0.0f;
  float im = 0.0f;
  if (quarter_period_case(note.D)) {
    // Blocks of L = 4q samples; a shift by 2q negates the bin's phasor, a shift by q turns it
    // a quarter, so the cosines B[i] and B[q − i] serve for both parts.
    const int L = 4 * q;
    const int M = note.D;
    for (int m = 0; m < M; ++m) {
      re = add(re, double(y[m * L]) - y[m * L + 2 * q]);
      im = add(im, double(y[m * L + q]) - y[m * L + 3 * q]);
    }
    for (int i = 1; i <= q - 1; ++i) {
      float s1 = 0.0f;
      float s2 = 0.0f;
      for (int m = 0; m < M; ++m) {
        const float t1 = y[m * L + i] - y[m * L + 2 * q + i];
        const float t2 = y[m * L + 2 * q - i] - y[m * L + 4 * q - i];
        s1 = add(s1, double(t1) - t2);
        s2 = add(s2, double(t1) + t2);
      }
      re = add(re, double(s1) * B[i]);
      im = add(im, double(s2) * B[q - i]);
    }
  } else if (half_period_case(note.D)) {
    // Blocks of L = 2H samples, H = 2q + 1; a shift by H negates the bin's phasor.
    const int H = 2 * q + 1;
    const int L = 2 * H;
    const int M = 2 * note.D;
    for (int m = 0; m < M; ++m) re = add(re, double(y[m * L]) - y[m * L + H]);
    for (int i = 1; i <= q; ++i) {
      float s1 = 0.0f;
      float s2 = 0.0f;
      for (int m = 0; m < M; ++m) {
        const float t1 = y[m * L + i] - y[m * L + H + i];
        const float t2 = y[m * L + H - i] - y[m * L + 2 * H - i];
        s1 = add(s1, double(t1) - t2);
        s2 = add(s2, double(t1) + t2);
      }
      re = add(re, double(s1) * B[2 * (i - 1)]);
      im = add(im, double(s2) * B[2 * (i - 1) + 1]);
    }
  } else {
    // D = 9, 3 or 1: blocks of L = 2q + 1 samples, only the mirror symmetry within a block.
    const int L = 2 * q + 1;
    const int M = 4 * note.D;
    for (int m = 0; m < M; ++m) re = add(re, y[m * L]);
    for (int i = 1; i <= q; ++i) {
      float s1 = 0.0f;
      float s2 = 0.0f;
      for (int m = 0; m < M; ++m) {
        s1 = add(s1, double(y[m * L + i]) + y[m * L + L - i]);
        s2 = add(s2, double(y[m * L + i]) - y[m * L + L - i]);
      }
      re = add(re, double(s1) * B[2 * (i - 1)]);
      im = add(im, double(s2) * B[2 * (i - 1) + 1]);
    }
  }

  // 3. The power, normalised by N².
  const std::int32_t n_squared = N * N;
  return static_cast<float>((double(re) * re + double(im) * im) / n_squared);
}

}  // namespace sonarod::viewer
