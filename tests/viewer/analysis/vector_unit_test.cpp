// The vector units of the note kernels: AVX2 and AVX-512 give the same powers bit for bit (so the
// faster may be chosen), the choice on first use is one the processor runs, and a unit chosen while
// the analysis helpers run is taken whole by each evaluation (ThreadSanitizer checks the choice's
// hand-over).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/note_kernels.h"
#include "viewer/session/reference_pitch.h"

namespace sonarod::viewer {
namespace {

constexpr int Frames = 8;
constexpr int Hop = 882;  // samples between frames

// A sine with some noise-like overtones around one note's window, with the reversed copy the
// kernels read the samples before the instant from.
struct KernelInput {
  explicit KernelInput(const NoteKernel& kernel) {
    at = kernel.half_padded + Hop * Frames;
    samples.resize(static_cast<std::size_t>(at + kernel.half_padded + Hop * Frames + 1));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<float>(8000.0 * std::sin(0.0713 * double(i)) + 900.0 * std::sin(0.91 * double(i) * double(i % 7)));
    }
    reversed.assign(samples.rbegin(), samples.rend());
  }
  const float* instant() const { return samples.data() + at; }
  const float* mirror() const { return reversed.data() + (reversed.size() - 1 - static_cast<std::size_t>(at)); }
  std::vector<float> samples, reversed;
  int at = 0;
};

std::vector<float> powers_of(const NoteKernel& kernel, const KernelInput& input) {
  std::vector<float> powers(Frames);
  kernel_powers(kernel, input.instant(), input.mirror(), Frames, powers.data(), 1);
  return powers;
}

TEST(VectorUnit, WideUnitsGiveTheSamePowersBitForBit) {
  std::vector<VectorUnit> wide;
  for (VectorUnit unit : {VectorUnit::Avx2, VectorUnit::Avx512}) {
    if (use_vector_unit(unit)) wide.push_back(unit);
  }
  if (wide.size() < 2) GTEST_SKIP() << "this processor runs fewer than two of the wide units";
  // The notes at 440 Hz (the longest, one from the middle, the shortest) and one at another
  // reference, whose half windows end anywhere within the padding.
  const ReferenceKernels detuned(ReferencePitch::from_cents(-31.0));
  const std::vector<std::pair<const char*, const NoteKernel*>> kernels = {
      {"B1", &note_kernels()[FirstNoteColumn]},
      {"column 40", &note_kernels()[40]},
      {"C8", &note_kernels()[LastNoteColumn]},
      {"B1, 31 cents low", &detuned.kernels()[FirstNoteColumn]},
      {"column 41, 31 cents low", &detuned.kernels()[41]},
  };
  for (const auto& [name, kernel] : kernels) {
    SCOPED_TRACE(name);
    const KernelInput input(*kernel);
    ASSERT_TRUE(use_vector_unit(wide[0]));
    const std::vector<float> first = powers_of(*kernel, input);
    ASSERT_GT(*std::max_element(first.begin(), first.end()), 0.0f);
    ASSERT_TRUE(use_vector_unit(wide[1]));
    const std::vector<float> second = powers_of(*kernel, input);
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  }
  use_vector_unit(default_vector_unit());
}

TEST(VectorUnit, FirstUseChoosesAUnitThisProcessorRuns) {
  const VectorUnit chosen = default_vector_unit();
  EXPECT_EQ(chosen, default_vector_unit());  // measured once
  EXPECT_TRUE(use_vector_unit(chosen));
  // Where AVX2 runs, the choice is AVX2 or AVX-512, never the slower portable code (unless forced).
  if (std::getenv("SONAROD_SIMD") == nullptr && use_vector_unit(VectorUnit::Avx2)) {
    EXPECT_NE(chosen, VectorUnit::Portable);
  }
  use_vector_unit(chosen);
}

TEST(VectorUnit, HelpersKeepGivingThePowersWhileTheUnitIsChosen) {
  std::vector<VectorUnit> units;
  for (VectorUnit unit : {VectorUnit::Portable, VectorUnit::Avx2, VectorUnit::Avx512}) {
    if (use_vector_unit(unit)) units.push_back(unit);
  }
  ASSERT_FALSE(units.empty());
  const NoteKernel& kernel = note_kernels()[40];
  const KernelInput input(kernel);
  ASSERT_TRUE(use_vector_unit(VectorUnit::Portable));
  const std::vector<float> expected = powers_of(kernel, input);
  ASSERT_GT(*std::max_element(expected.begin(), expected.end()), 0.0f);

  constexpr int Helpers = 2;
  constexpr int Evaluations = 300;
  std::atomic<int> wrong{0};
  std::latch start(Helpers + 1);
  std::vector<std::thread> helpers;
  for (int h = 0; h < Helpers; ++h) {
    helpers.emplace_back([&] {
      start.arrive_and_wait();
      for (int e = 0; e < Evaluations; ++e) {
        const std::vector<float> powers = powers_of(kernel, input);
        for (int f = 0; f < Frames; ++f) {
          if (std::abs(powers[f] - expected[f]) > 1e-4f * expected[f]) wrong.fetch_add(1);
        }
      }
    });
  }
  start.arrive_and_wait();
  for (int i = 0; i < 2000; ++i) {
    const VectorUnit unit = units[std::size_t(i) % units.size()];
    ASSERT_TRUE(use_vector_unit(unit));
    EXPECT_EQ(vector_unit_in_use(), unit);
  }
  for (std::thread& helper : helpers) helper.join();
  use_vector_unit(default_vector_unit());
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace sonarod::viewer
