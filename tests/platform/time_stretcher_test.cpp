// The stretcher keeps the recording's time (a click at input frame n comes out at n / speed,
// its own delay taken up) and moves the pitch by semitones, with both engines.
#include "platform/audio/time_stretcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

using sonarod::platform::StretchEngine;
using sonarod::platform::TimeStretcher;

constexpr int Rate = 44100;

// A short 2 kHz burst every half second, from input frame 0 on.
float click_train(std::int64_t frame) {
  if (frame < 0) return 0.0f;
  const std::int64_t r = frame % (Rate / 2);
  return r < 200 ? static_cast<float>(std::sin(r * 2 * M_PI * 2000 / Rate) * std::exp(-r / 60.0)) : 0.0f;
}

// Renders `seconds` of output from input frame `start` in blocks of 441 frames; left channel.
template <typename Source>
std::vector<float> stretch(TimeStretcher& stretcher, Source source, std::int64_t start, double speed, int semitones,
                           double seconds) {
  const auto reader = [&](std::int64_t& at) {
    return [&source, &at](float* out, int n) {
      for (int i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = source(at + i);
      at += n;
    };
  };
  std::int64_t before = start - stretcher.pad_frames(speed, semitones);
  stretcher.restart(speed, semitones, reader(before));
  std::int64_t at = start;
  std::vector<float> left, block(2 * 441);
  for (int k = 0; k < static_cast<int>(seconds * 100); ++k) {
    stretcher.render(block.data(), 441, reader(at));
    for (int i = 0; i < 441; ++i) left.push_back(block[2 * std::size_t(i)]);
  }
  return left;
}

class TimeStretcherTest : public ::testing::TestWithParam<StretchEngine> {};

TEST_P(TimeStretcherTest, ClicksComeOutWhereTheSpeedPutsThemWithoutDrift) {
  for (double speed : {0.5, 1.5}) {
    TimeStretcher stretcher(2, Rate, GetParam());
    const std::int64_t start = 100000;
    const std::vector<float> out = stretch(stretcher, click_train, start, speed, 0, 6.0);
    int clicks = 0;
    for (std::int64_t in = (start / (Rate / 2) + 1) * (Rate / 2);; in += Rate / 2) {
      const double expected = (in - start) / speed;
      if (expected + 2000 > out.size()) break;
      // The burst's onset: the first sample above a third of its peak near where it belongs.
      const auto lo = static_cast<std::size_t>(std::max(0.0, expected - 2000));
      const auto hi = static_cast<std::size_t>(expected + 2000);
      float peak = 0;
      for (std::size_t i = lo; i < hi; ++i) peak = std::max(peak, std::fabs(out[i]));
      ASSERT_GT(peak, 0.1f) << "the click at input " << in << " is missing at speed " << speed;
      std::size_t onset = lo;
      while (std::fabs(out[onset]) < peak / 3) ++onset;
      const double error_ms = (static_cast<double>(onset) - expected) * 1000.0 / Rate;
      EXPECT_LT(std::fabs(error_ms), 15.0) << "click at input " << in << ", speed " << speed;
      ++clicks;
    }
    EXPECT_GE(clicks, speed < 1 ? 5 : 16);
  }
}

TEST_P(TimeStretcherTest, SemitonesMovePitchNotTime) {
  const auto tone = [](std::int64_t frame) { return 0.5f * static_cast<float>(std::sin(frame * 2 * M_PI * 440.0 / Rate)); };
  struct Case {
    int semitones;
    double speed;
    double hz;
  };
  for (const Case& c : {Case{0, 0.5, 440.0}, Case{12, 1.0, 880.0}, Case{-12, 1.5, 220.0}, Case{1, 1.0, 466.16}}) {
    TimeStretcher stretcher(2, Rate, GetParam());
    const std::vector<float> out = stretch(stretcher, tone, 0, c.speed, c.semitones, 2.0);
    // Rising zero crossings over the second second (a semitone is 6 %).
    int crossings = 0;
    for (std::size_t i = Rate + 1; i < 2 * Rate; ++i) crossings += out[i - 1] < 0 && out[i] >= 0;
    EXPECT_NEAR(crossings, c.hz, c.hz * 0.02) << c.semitones << " semitones at speed " << c.speed;
  }
}

#if defined(__x86_64__)
// Whether the processor reports which register states are in use (XGETBV with ECX = 1) and has AVX.
bool reports_vector_state() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xd, 1, &a, &b, &c, &d)) return false;
  return (a & (1u << 2)) != 0;
}

// Bit 2 of the in-use state: the upper halves of the YMM registers.
bool upper_halves_in_use() {
  unsigned low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & (1u << 2)) != 0;
}

// Leaves the upper halves in use, as AVX code that does not clear them does (only called with AVX;
// in a function built for SSE, so that the compiler adds no clearing of its own).
void dirty_upper_halves() {
  __asm__ volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
}

// Rubber Band is built for SSE only, which runs up to twice as slow while the upper halves are in
// use: the stretcher clears them before it reads input and works, whatever the caller left.
TEST_P(TimeStretcherTest, WorksWithTheVectorUpperHalvesCleared) {
  if (!reports_vector_state()) GTEST_SKIP() << "the processor does not report its vector state";
  dirty_upper_halves();
  ASSERT_TRUE(upper_halves_in_use());
  TimeStretcher stretcher(2, Rate, GetParam());
  int reads = 0, reads_in_use = 0;
  const auto reader = [&](float* out, int n) {
    reads_in_use += upper_halves_in_use() ? 1 : 0;
    ++reads;
    for (int i = 0; i < 2 * n; ++i) out[i] = 0.1f * static_cast<float>(std::sin(i * 0.05));
  };
  dirty_upper_halves();
  stretcher.restart(0.5, 0, reader);
  std::vector<float> block(2 * 441);
  for (int k = 0; k < 20; ++k) {
    dirty_upper_halves();
    stretcher.render(block.data(), 441, reader);
  }
  EXPECT_GT(reads, 2);
  EXPECT_EQ(reads_in_use, 0);
}
#endif

INSTANTIATE_TEST_SUITE_P(Engines, TimeStretcherTest, ::testing::Values(StretchEngine::Faster, StretchEngine::Finer),
                         [](const auto& info) { return info.param == StretchEngine::Finer ? "Finer" : "Faster"; });

}  // namespace
