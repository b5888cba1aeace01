#include "viewer/analysis/filter_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

#include "tests/viewer/support/wav_fixtures.h"

namespace sonarod::viewer {
namespace {

// The samples around the instant (index WindowCentre), and the scratch of one evaluation.
std::int16_t SampleWindow[SampleWindowLength];
float WeightedFrame[SampleWindowLength];

float power_of(const NoteFilter& note) {
  return note_power(note, SampleWindow, WeightedFrame);
}

class NoteFilterBank : public ::testing::Test {
 protected:
  void SetUp() override { std::fill(std::begin(SampleWindow), std::end(SampleWindow), std::int16_t{0}); }

  // Puts `samples` into SampleWindow so that samples[0] is at index `at`.
  static void place(const std::vector<std::int16_t>& samples, int at = 0) {
    for (std::size_t i = 0; i < samples.size() && at + i < SampleWindowLength; ++i)
      SampleWindow[at + i] = samples[i];
  }
};

// The plain single-bin transform over all N_c weighted samples, in double precision.
double direct_power(int c, double* magnitude_scale) {
  const int N = NoteWindowLength[c];
  std::complex<double> sum = 0.0;
  double absolute_sum = 0.0;
  for (int n = 0; n < N; ++n) {
    const double weight = 27.0 / 23.0 - std::cos(2 * std::numbers::pi * n / N);
    const double y = SampleWindow[WindowCentre - N / 2 + n] * weight;
    sum += y * std::polar(1.0, -2 * std::numbers::pi * 36.0 * n / N);
    absolute_sum += std::abs(y);
  }
  *magnitude_scale = absolute_sum / N;
  return std::norm(sum) / (double(N) * N);
}

TEST_F(NoteFilterBank, FoldDivisorsAndTableSizes) {
  const std::pair<int, int> divisors[] = {{2, 36}, {13, 18}, {25, 12}, {41, 9}, {40, 6}, {56, 4},
                                          {52, 3}, {53, 2},  {64, 1},  {75, 1}, {74, 4}};
  for (const auto& [column, divisor] : divisors) EXPECT_EQ(filter_bank().notes[column].D, divisor) << column;
  const NoteFilter& last = filter_bank().notes[LastNoteColumn];
  EXPECT_EQ(last.window_offset + last.W + 1, WindowCosTableSize);
  EXPECT_EQ(last.bin_offset + 2 * last.q, BinCosTableSize);  // C8 has D = 1: q pairs
  int total = 0;
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    total += NoteWindowLength[c];
    // The analysed frequency lies within 8 cents of the equal-tempered one.
    const double cents =
        1200 * std::log2(test_support::analysed_frequency(c) / nominal_frequency_of_column(c));
    EXPECT_LT(std::abs(cents), 8.0) << c;
  }
  EXPECT_EQ(total, 451080);
}

TEST_F(NoteFilterBank, SilenceHasNoPowerInAnyNote) {
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c)
    EXPECT_EQ(power_of(filter_bank().notes[c]), 0.0f) << c;
}

// The folded evaluation must equal the plain transform in all three fold cases (quarter-period,
// half-period and mirror symmetry), for every note, on a tone at the note, noise and a chord.
TEST_F(NoteFilterBank, FoldedEvaluationEqualsTheDirectTransform) {
  using test_support::sine;
  const auto noise = test_support::noise(8000, SampleWindowLength);
  const auto chord = test_support::mix(
      test_support::mix(sine(261.63, 6000, SampleWindowLength), sine(329.63, 5000, SampleWindowLength)),
      sine(392.0, 4000, SampleWindowLength));
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    const auto tone = sine(test_support::analysed_frequency(c), 12000, SampleWindowLength);
    for (const auto* signal : {&tone, &noise, &chord}) {
      place(*signal);
      double scale = 0.0;
      const double expected = direct_power(c, &scale);
      const double folded = power_of(filter_bank().notes[c]);
      ASSERT_NEAR(folded, expected, 2e-5 * expected + 1e-6 * scale * scale)
          << "column " << c << " (D = " << filter_bank().notes[c].D << "), signal " << (signal - &tone);
    }
  }
}

TEST_F(NoteFilterBank, ASineAtTheAnalysedFrequencyGivesItsPower) {
  // A full-scale sine at 441 Hz (A4, N = 3600): (A × 27/46)², about 3.70e8, 85.7 dB.
  place(test_support::sine(441.0, 32767, SampleWindowLength));
  EXPECT_NEAR(power_of(filter_bank().notes[36]), 3.699e8, 0.002e8);
  place(test_support::sine(441.0, 10000, SampleWindowLength));
  EXPECT_NEAR(10 * std::log10(power_of(filter_bank().notes[36])), 75.4, 0.05);
  // The neighbouring semitones hear much less of it.
  EXPECT_LT(power_of(filter_bank().notes[35]), power_of(filter_bank().notes[36]) / 100);
  EXPECT_LT(power_of(filter_bank().notes[37]), power_of(filter_bank().notes[36]) / 100);
}

TEST_F(NoteFilterBank, EachNoteLooksAtItsOwnStretchAroundTheInstant) {
  // C8 uses SampleWindow[12626 .. 13005]; the samples just outside do not count.
  SampleWindow[12625] = 30000;
  SampleWindow[13006] = 30000;
  EXPECT_EQ(power_of(filter_bank().notes[75]), 0.0f);
  SampleWindow[12627] = 30000;
  EXPECT_GT(power_of(filter_bank().notes[75]), 0.0f);
  // B1 covers the whole window, from index 0 to 25631.
  std::fill(std::begin(SampleWindow), std::end(SampleWindow), std::int16_t{0});
  SampleWindow[25631] = 30000;
  EXPECT_GT(power_of(filter_bank().notes[2]), 0.0f);
}

}  // namespace
}  // namespace sonarod::viewer
