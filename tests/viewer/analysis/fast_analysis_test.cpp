// The fast analysis (weighted kernels, vector units, several threads) must give the levels of the
// plain frame-by-frame analysis with the folded evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/frame_analysis.h"
#include "viewer/analysis/note_kernels.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

using test_support::Bytes;
using test_support::sine;

// Levels of the exact single-bin transform, in double precision, of frames 0..frames − 1 of a
// mono 44.1 kHz recording (dB, not floored; columns 0 and 1 at the reset level).
std::vector<double> exact_levels(const std::vector<std::int16_t>& samples, int frames) {
  std::vector<double> levels(static_cast<std::size_t>(frames) * ColumnCount, ResetLevel);
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    const int N = NoteWindowLength[c];
    std::vector<std::complex<double>> kernel(static_cast<std::size_t>(N));
    for (int n = 0; n < N; ++n) {
      kernel[n] = (27.0 / 23.0 - std::cos(2 * std::numbers::pi * n / N)) *
                  std::polar(1.0, -2 * std::numbers::pi * 36.0 * n / N);
    }
    for (int f = 0; f < frames; ++f) {
      std::complex<double> sum = 0.0;
      for (int n = 0; n < N; ++n) {
        const long t = static_cast<long>(f) * 882 - N / 2 + n;
        if (t >= 0 && t < static_cast<long>(samples.size())) sum += double(samples[t]) * kernel[n];
      }
      levels[static_cast<std::size_t>(f) * ColumnCount + c] =
          10 * std::log10(std::norm(sum) / (double(N) * N));
    }
  }
  return levels;
}

// The file's rows of the levels.
std::vector<float> levels(const Session& session) {
  return {&session.recording.levels[0][0],
          &session.recording.levels[0][0] +
              static_cast<std::size_t>(session.recording.frame_count) * ColumnCount};
}

class FastAnalysis : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  void TearDown() override {
    use_vector_unit(default_vector_unit());
    session.reset_file_state();
  }

  // Levels of the plain analysis of `path`.
  std::vector<float> plain_levels(const std::string& path) {
    session.reset_file_state();
    EXPECT_TRUE(analyze_wav_plain(path, session.recording));
    return levels(session);
  }
  std::vector<float> fast_levels(const std::string& path, int threads) {
    session.reset_file_state();
    EXPECT_TRUE(analyze_wav(path, session.recording, {}, threads));
    return levels(session);
  }

  // Cell by cell against the exact transform (double precision) and the plain analysis. For the
  // cells within 80 dB of the loudest note of their frame both single-precision analyses agree
  // with the exact value within 0.01 dB, so the fast one must too. Further down, rounding shows in
  // both (the plain analysis is up to 0.2 dB off the exact value 100 to 120 dB down), so there
  // the fast one must stay within 0.5 dB of the exact value. Cells whose power is below the floor
  // must be on it.
  static void expect_same_levels(const std::vector<float>& fast, const std::vector<float>& plain,
                                 const std::vector<double>& exact) {
    ASSERT_EQ(fast.size(), plain.size());
    ASSERT_EQ(fast.size(), exact.size());
    int compared = 0;
    for (std::size_t row = 0; row < plain.size(); row += ColumnCount) {
      const double loudest = *std::max_element(exact.begin() + row, exact.begin() + row + ColumnCount);
      for (std::size_t i = row; i < row + ColumnCount; ++i) {
        const int frame = static_cast<int>(i / ColumnCount);
        const int column = static_cast<int>(i % ColumnCount);
        SCOPED_TRACE(::testing::Message() << "frame " << frame << ", column " << column);
        if (column < FirstNoteColumn) {
          ASSERT_EQ(fast[i], ResetLevel);
        } else if (exact[i] > -59.99 && exact[i] > loudest - 80.0) {
          ASSERT_NEAR(fast[i], exact[i], 0.01);
          ASSERT_NEAR(fast[i], plain[i], 0.01);
          ++compared;
        } else if (exact[i] > -59.99) {
          ASSERT_NEAR(fast[i], exact[i], 0.5);
        } else if (exact[i] < -61.0) {
          ASSERT_EQ(fast[i], LevelFloor);
        }
      }
    }
    EXPECT_GT(compared, 0);
  }

  test_support::ScratchFolder folder_;
};

TEST_F(FastAnalysis, GivesThePlainLevelsOnEveryVectorUnit) {
  constexpr int Samples = 60 * 882 + 400;
  // Tones at notes of each fold case (B1 D = 36, A#2 18, D5 9, D6 2, F6 4, C#7 1), noise, a chord
  // of three notes, and a tone that starts and stops inside the file.
  std::vector<std::pair<std::string, std::vector<std::int16_t>>> signals;
  for (int column : {2, 13, 41, 53, 56, 64}) {
    signals.emplace_back("tone at column " + std::to_string(column),
                         sine(test_support::analysed_frequency(column), 9000, Samples));
  }
  signals.emplace_back("noise", test_support::noise(7000, Samples));
  signals.emplace_back(
      "chord", test_support::mix(test_support::mix(sine(261.63, 6000, Samples), sine(329.63, 5000, Samples)),
                                 sine(392.0, 4000, Samples)));
  auto burst = sine(700.0, 20000, Samples);
  std::fill(burst.begin(), burst.begin() + 20 * 882, 0);
  std::fill(burst.end() - 20 * 882, burst.end(), 0);
  signals.emplace_back("a burst", burst);

  for (const auto& [story, samples] : signals) {
    SCOPED_TRACE(story);
    const std::string path = folder_.file("take.wav");
    test_support::write_wav(path, samples);
    const auto plain = plain_levels(path);
    const auto exact = exact_levels(samples, session.recording.frame_count);
    for (VectorUnit unit : {VectorUnit::Portable, VectorUnit::Avx2, VectorUnit::Avx512}) {
      if (!use_vector_unit(unit)) continue;
      SCOPED_TRACE(vector_unit_name(unit));
      expect_same_levels(fast_levels(path, 2), plain, exact);
    }
  }
}

TEST_F(FastAnalysis, ReadsTheSamplesAsThePlainAnalysisDoes) {
  // 22050 Hz, three channels of which the first counts, and bytes after the data chunk that the
  // last frames read as samples.
  const auto left = test_support::noise(9000, 30 * 441, 7);
  const auto other = sine(500.0, 20000, 30 * 441, 22050);
  Bytes chunks;
  tools::append_chunk(chunks, "fmt ", tools::fmt_payload(3, 22050, 16));
  tools::append_chunk(chunks, "data", tools::sample_bytes(test_support::interleave({left, other, other})));
  tools::append_chunk(chunks, "LIST", tools::sample_bytes(test_support::noise(20000, 3000, 99)));
  const std::string path = folder_.file("take.wav");
  test_support::write_file(path, tools::riff_wave(chunks));
  const auto plain = plain_levels(path);
  ASSERT_EQ(session.recording.frame_count, 30);
  // The samples as the analysis sees them: the first channel, each followed by a zero, then the
  // bytes of the LIST chunk as samples.
  std::vector<std::int16_t> timeline;
  for (std::int16_t sample : left) timeline.insert(timeline.end(), {sample, 0});
  const Bytes trailer = tools::sample_bytes(test_support::noise(20000, 3000, 99));
  Bytes after = {'L', 'I', 'S', 'T'};
  for (int i = 0; i < 4; ++i) after.push_back(static_cast<std::uint8_t>(trailer.size() >> (8 * i)));
  after.insert(after.end(), trailer.begin(), trailer.end());
  after.resize(after.size() + 6);                              // the end of the file reads as zeros
  for (std::size_t at = 0; at + 6 <= after.size(); at += 6) {  // three channels of two bytes
    timeline.insert(timeline.end(), {static_cast<std::int16_t>(after[at] | (after[at + 1] << 8)), 0});
  }
  expect_same_levels(fast_levels(path, 2), plain, exact_levels(timeline, session.recording.frame_count));
}

TEST_F(FastAnalysis, LevelsDoNotDependOnTheNumberOfThreads) {
  // Enough frames for several chunks, and a count that does not divide evenly.
  const std::string path = folder_.file("take.wav");
  test_support::write_wav(
      path, test_support::mix(test_support::noise(3000, 1037 * 882), sine(330.0, 8000, 1037 * 882)));
  const auto one = fast_levels(path, 1);
  ASSERT_EQ(session.recording.frame_count, 1037);
  for (int threads : {2, 3, 5}) {
    const auto many = fast_levels(path, threads);
    ASSERT_EQ(many.size(), one.size());
    EXPECT_EQ(std::memcmp(many.data(), one.data(), one.size() * sizeof(float)), 0) << threads << " threads";
  }
}

}  // namespace
}  // namespace sonarod::viewer
