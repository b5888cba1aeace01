/*
 * Builds a WAVE file from the inside out: format and samples become payloads, append_chunk frames
 * each with its id and size, and riff_wave wraps them once their total length is known. Integers
 * go out byte by byte, little-endian whatever the host's order.
 */
#include "tools/wav_image.h"

#include <cstdio>

namespace sonarod::tools {
namespace {

void append_le32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void append_le16(Bytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

void append_chunk(Bytes& file, const char (&id)[5], const Bytes& payload) {
  // The literal's terminating zero stays out of the file.
  file.insert(file.end(), id, id + 4);
  append_le32(file, static_cast<std::uint32_t>(payload.size()));
  file.insert(file.end(), payload.begin(), payload.end());
}

Bytes fmt_payload(int channel_count, int sample_rate, int bits_per_sample) {
  Bytes payload;
  // Bytes of one sample across all channels: stereo at 16 bits gives 4, so 44100 Hz makes 176400
  // bytes a second.
  const int block_align = channel_count * bits_per_sample / 8;
  append_le16(payload, 1);  // PCM
  append_le16(payload, static_cast<std::uint16_t>(channel_count));
  append_le32(payload, static_cast<std::uint32_t>(sample_rate));
  append_le32(payload, static_cast<std::uint32_t>(sample_rate * block_align));
  append_le16(payload, static_cast<std::uint16_t>(block_align));
  append_le16(payload, static_cast<std::uint16_t>(bits_per_sample));
  return payload;
}

Bytes sample_bytes(const std::vector<std::int16_t>& samples) {
  Bytes bytes;
  bytes.reserve(samples.size() * 2);
  for (std::int16_t sample : samples) append_le16(bytes, static_cast<std::uint16_t>(sample));
  return bytes;
}

Bytes riff_wave(const Bytes& chunks) {
  Bytes file = {'R', 'I', 'F', 'F'};
  // Counts "WAVE" and the chunks but not the 8 bytes before them: without samples, 4 + 24 + 8 =
  // 36.
  append_le32(file, static_cast<std::uint32_t>(4 + chunks.size()));
  file.insert(file.end(), {'W', 'A', 'V', 'E'});
  file.insert(file.end(), chunks.begin(), chunks.end());
  return file;
}

Bytes make_wav_image(const std::vector<std::int16_t>& samples, int sample_rate, int channel_count) {
  Bytes chunks;
  append_chunk(chunks, "fmt ", fmt_payload(channel_count, sample_rate, 16));
  append_chunk(chunks, "data", sample_bytes(samples));
  return riff_wave(chunks);
}

bool write_bytes(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that a short write still closes the file; it flushes buffered bytes, so
  // its failure counts too.
  return (std::fclose(file) == 0) && written;
}

}  // namespace sonarod::tools
