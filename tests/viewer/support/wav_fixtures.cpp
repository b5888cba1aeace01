/*
 * Builds repeatable 16-bit recordings for the tests and writes them as WAV files. The vectors from
 * sine and noise can be summed by mix or joined by interleave. They then go to write_wav, which
 * makes the file image and leaves the disk write to write_file.
 */
#include "tests/viewer/support/wav_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "viewer/analysis/filter_bank.h"

namespace test_support {

std::vector<std::int16_t> sine(double hz, double amplitude, int count, int sample_rate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(std::lrint(amplitude * std::sin(2 * std::numbers::pi * hz * i / sample_rate)));
  }
  return samples;
}

std::vector<std::int16_t> noise(double amplitude, int count, std::uint32_t state) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (auto& sample : samples) {
    // Unsigned arithmetic wraps modulo 2^32, so overflow here is well defined. The top 24 bits are
    // then scaled to a factor from -1 to just below 1.
    state = state * 1664525u + 1013904223u;
    sample = static_cast<std::int16_t>(std::lrint(amplitude * ((state >> 8) / double(1 << 24) * 2.0 - 1.0)));
  }
  return samples;
}

std::vector<std::int16_t> mix(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  std::vector<std::int16_t> sum(std::max(a.size(), b.size()));
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const int value = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    sum[i] = static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
  }
  return sum;
}

std::vector<std::int16_t> interleave(const std::vector<std::vector<std::int16_t>>& channels) {
  std::vector<std::int16_t> samples;
  // The first channel sets the length, so there must be at least one channel and none may be
  // shorter than it.
  for (std::size_t i = 0; i < channels[0].size(); ++i) {
    for (const auto& channel : channels) samples.push_back(channel[i]);
  }
  return samples;
}

double analysed_frequency(int c) { return 36.0 * 44100.0 / sonarod::viewer::NoteWindowLength[c]; }

void write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int sample_rate,
               int channel_count) {
  write_file(path, sonarod::tools::make_wav_image(samples, sample_rate, channel_count));
}

void write_file(const std::string& path, const Bytes& bytes) {
  ASSERT_TRUE(sonarod::tools::write_bytes(path, bytes)) << path;
}

}  // namespace test_support
