// Building RIFF/WAVE files in memory: the demo recording, the benchmarks' and tests' recordings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sonarod::tools {

using Bytes = std::vector<std::uint8_t>;

// Appends a chunk: the four-character id, the payload size (little-endian) and the payload.
void append_chunk(Bytes& file, const char (&id)[5], const Bytes& payload);
// The 16-byte payload of a PCM "fmt " chunk.
Bytes fmt_payload(int channel_count, int sample_rate, int bits_per_sample);
// 16-bit little-endian samples as bytes.
Bytes sample_bytes(const std::vector<std::int16_t>& samples);
// "RIFF" + size + "WAVE" followed by `chunks` (already formed with append_chunk).
Bytes riff_wave(const Bytes& chunks);
// A plain 16-bit PCM file with a 44-byte header; `samples` are interleaved by channel.
Bytes make_wav_image(const std::vector<std::int16_t>& samples, int sample_rate, int channel_count);

// Writes `bytes` to `path`; false on any failure.
bool write_bytes(const std::string& path, const Bytes& bytes);

}  // namespace sonarod::tools
