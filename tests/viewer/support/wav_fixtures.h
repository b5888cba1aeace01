// Test recordings: tones, noise and silence as 16-bit samples, written as WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/wav_image.h"

namespace test_support {

using sonarod::tools::Bytes;

// `count` samples of a sine of `amplitude` at `hz`, at `sample_rate`, starting at phase 0.
std::vector<std::int16_t> sine(double hz, double amplitude, int count, int sample_rate = 44100);
// `count` samples of white noise of at most ±`amplitude`, the same for the same `state`.
std::vector<std::int16_t> noise(double amplitude, int count, std::uint32_t state = 12345);
// Sample-wise sum, clamped to 16 bits; the result has the length of the longer.
std::vector<std::int16_t> mix(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b);
// Interleaves equal-length channels.
std::vector<std::int16_t> interleave(const std::vector<std::vector<std::int16_t>>& channels);

// The analysed frequency in Hz of note column c (36 periods per window).
double analysed_frequency(int c);

// Writes a mono or interleaved 16-bit file at `path`; fails the calling test on an error.
void write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int sample_rate = 44100,
               int channel_count = 1);
void write_file(const std::string& path, const Bytes& bytes);

}  // namespace test_support
