#include "viewer/analysis/wav_reader.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/message_sink.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {


namespace {

constexpr const char* CannotOpenMessage = "ファイルがオープンできません.";
constexpr const char* UnsupportedMessage = "サポート外のファイルです";
constexpr const char* BadHeaderMessage = "ヘッダが読めません";
constexpr const char* TooLargeMessage = "ファイルが大きすぎます";

constexpr std::size_t HeaderBufferSize = 128;

// One fixed read buffer for the raw interleaved bytes of the initial block, the largest read,
// sized for every channel count the header can state. Nothing is allocated per file or frame.
std::uint8_t ReadBuffer[static_cast<std::size_t>(MaxChannels) * WindowCentre * 2];

constexpr std::uint32_t id_number(const char (&id)[5]) {
  return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
         (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint32_t(std::uint8_t(id[3]));
}

std::uint32_t little_endian_32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) |
         (std::uint32_t(bytes[3]) << 24);
}

}  // namespace

int chunk_code(const std::uint8_t* header) {
  const std::uint32_t id = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                           (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
  switch (id) {
    case id_number("RIFF"): return RiffChunk;
    case id_number("WAVE"): return WaveChunk;
    case id_number("fmt "): return FmtChunk;
    case id_number("fact"): return FactChunk;
    case id_number("data"): return DataChunk;
    case id_number("LIST"): return ListChunk;
    default: return UnknownChunk;
  }
}

void WavReader::read_cleared(std::uint8_t* buffer, std::size_t count) {
  std::memset(buffer, 0, count);
  if (std::fread(buffer, 1, count, file_) < count) std::clearerr(file_);
}

bool WavReader::skip(std::uint32_t count) {
  return fseeko(file_, static_cast<off_t>(count), SEEK_CUR) == 0;
}

bool WavReader::open(const std::string& path, Recording& recording) {
  close();
  format_ = WavFormat{};
  file_ = std::fopen(path.c_str(), "rb");
  struct stat status {};
  if (file_ != nullptr && (::fstat(::fileno(file_), &status) != 0 || S_ISDIR(status.st_mode))) close();
  if (file_ == nullptr) {
    platform::show_message(CannotOpenMessage);
    return false;
  }
  const auto refuse = [this](const char* message) {
    close();
    platform::show_message(message);
    return false;
  };

  // The file's length, kept as the 32-bit value the cache file records.
  off_t length = 0;
  if (fseeko(file_, 0, SEEK_END) == 0) length = ftello(file_);
  if (length < 0 || fseeko(file_, 0, SEEK_SET) != 0) return refuse(CannotOpenMessage);
  recording.file_size_bytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(length));

  std::uint8_t header[HeaderBufferSize];
  read_cleared(header, 4);
  if (chunk_code(header) != RiffChunk) return refuse(UnsupportedMessage);
  read_cleared(header, 4);  // RIFF size, not used
  read_cleared(header, 4);
  if (chunk_code(header) != WaveChunk) return refuse(UnsupportedMessage);

  // Every pass consumes at least eight bytes and only moves forward, and past the end of the
  // file an id reads as zeros (an unknown chunk), so the walk always ends.
  for (;;) {
    read_cleared(header, 4);
    const int code = chunk_code(header);
    if (code == UnknownChunk) return refuse(BadHeaderMessage);
    std::uint8_t size_field[4];
    read_cleared(size_field, 4);
    const std::uint32_t size = little_endian_32(size_field);
    if (code == DataChunk) {
      format_.data_size = size;
      break;
    }
    if (code == FmtChunk) {
      // The payload goes into the 128-byte header buffer; anything beyond is read past.
      const std::uint32_t kept = size < HeaderBufferSize ? size : HeaderBufferSize;
      std::memset(header, 0, HeaderBufferSize);
      read_cleared(header, kept);
      if (!skip(size - kept)) return refuse(BadHeaderMessage);
      format_.channel_count = header[2];
      format_.sample_rate = header[4] | (header[5] << 8);
      format_.bits_per_sample = header[14];
    } else if (code == FactChunk || code == ListChunk) {
      if (!skip(size)) return refuse(BadHeaderMessage);
    }
    // "RIFF" or "WAVE" again inside the list: only the size field was consumed.
  }

  if (format_.bits_per_sample != 16 || (format_.sample_rate != 44100 && format_.sample_rate != 22050) ||
      format_.channel_count == 0) {
    return refuse(UnsupportedMessage);
  }
  const double frames = std::trunc(format_.data_size * 50.0 /
                                   (format_.sample_rate * 2.0 * format_.channel_count));
  if (frames >= 58000.0) return refuse(TooLargeMessage);
  recording.frame_count = static_cast<std::int32_t>(frames);
  step_ = 44100 / format_.sample_rate;
  return true;
}

template <typename Sample>
void WavReader::place_samples(int frames, Sample* out) {
  const std::size_t stride = static_cast<std::size_t>(format_.channel_count) * 2;
  read_cleared(ReadBuffer, stride * static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const std::uint8_t* sample = ReadBuffer + stride * static_cast<std::size_t>(i);
    const auto value = static_cast<std::int16_t>(sample[0] | (sample[1] << 8));
    if (step_ == 1) {
      out[i] = value;
    } else {
      // 22050 Hz: each sample is followed by one zero sample, with no interpolation.
      out[2 * i] = value;
      out[2 * i + 1] = 0;
    }
  }
}

void WavReader::read_initial_block() {
  std::fill(window_, window_ + WindowCentre, std::int16_t{0});
  place_samples(WindowCentre / step_, window_ + WindowCentre);
}

void WavReader::read_hop() {
  std::memmove(window_, window_ + HopSamples,
               (SampleWindowLength - HopSamples) * sizeof window_[0]);
  place_samples(HopSamples / step_, window_ + (SampleWindowLength - HopSamples));
}

void WavReader::read_timeline(float* out, int count) {
  // In pieces that fit the read buffer.
  while (count > 0) {
    const int piece = count < WindowCentre ? count : WindowCentre;
    place_samples(piece / step_, out);
    out += piece;
    count -= piece;
  }
}

void WavReader::close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace sonarod::viewer
