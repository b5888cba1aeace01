#include "viewer/analysis/wav_reader.h"

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/riff.h"
#include "common/translated_text.h"
#include "platform/files/message_sink.h"
#include "platform/files/regular_file.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

namespace {

constexpr const char* CannotOpenMessage = SONAROD_TEXT("Messages", "ファイルがオープンできません.");
constexpr const char* UnsupportedMessage = SONAROD_TEXT("Messages", "サポート外のファイルです");
constexpr const char* BadHeaderMessage = SONAROD_TEXT("Messages", "ヘッダが読めません");
constexpr const char* TooLargeMessage = SONAROD_TEXT("Messages", "ファイルが大きすぎます");

constexpr std::size_t HeaderBufferSize = 128;

// One fixed read buffer for the raw interleaved bytes of the initial block, the largest read,
// sized for every channel count the header can state. Nothing is allocated per file or frame.
std::uint8_t ReadBuffer[static_cast<std::size_t>(MaxChannels) * WindowCentre * 2];

int code_of_id(std::uint32_t id) {
  switch (id) {
    case common::riff_id("RIFF"):
      return RiffChunk;
    case common::riff_id("WAVE"):
      return WaveChunk;
    case common::riff_id("fmt "):
      return FmtChunk;
    case common::riff_id("fact"):
      return FactChunk;
    case common::riff_id("data"):
      return DataChunk;
    case common::riff_id("LIST"):
      return ListChunk;
    default:
      return UnknownChunk;
  }
}

}  // namespace

int chunk_code(const std::uint8_t* header) {
  return code_of_id(common::riff_id_of(header));
}

void WavReader::read_cleared(std::uint8_t* buffer, std::size_t count) {
  std::memset(buffer, 0, count);
  if (std::fread(buffer, 1, count, file_) < count) std::clearerr(file_);
}

bool WavReader::open(const std::string& path, Recording& recording) {
  std::int32_t file_size = 0;
  const WavHeaderOutcome outcome = walk_header(path, file_size);
  if (outcome != WavHeaderOutcome::CannotOpen) recording.file_size_bytes = file_size;
  const char* message = nullptr;
  switch (outcome) {
    case WavHeaderOutcome::Accepted:
      recording.frame_count = frame_count_;
      return true;
    case WavHeaderOutcome::CannotOpen:
      message = CannotOpenMessage;
      break;
    case WavHeaderOutcome::NotWave:
    case WavHeaderOutcome::Unsupported:
      message = UnsupportedMessage;
      break;
    case WavHeaderOutcome::BadHeader:
      message = BadHeaderMessage;
      break;
    case WavHeaderOutcome::TooLarge:
      message = TooLargeMessage;
      break;
  }
  platform::show_message(common::translated(message));
  return false;
}

bool WavReader::takes(const std::string& path) {
  WavReader reader;
  std::int32_t file_size = 0;
  switch (reader.walk_header(path, file_size)) {
    case WavHeaderOutcome::Accepted:
    case WavHeaderOutcome::TooLarge:
    case WavHeaderOutcome::CannotOpen:
      return true;
    default:
      return false;
  }
}

WavHeaderOutcome WavReader::walk_header(const std::string& path, std::int32_t& file_size) {
  close();
  format_ = WavFormat{};
  // A folder, FIFO or device is no recording: refused at once, never waited on.
  file_ = platform::open_regular_file(path);
  if (file_ == nullptr) return WavHeaderOutcome::CannotOpen;
  const auto refuse = [this](WavHeaderOutcome outcome) {
    close();
    return outcome;
  };

  // The file's length, kept as the 32-bit value the cache file records.
  off_t length = 0;
  if (fseeko(file_, 0, SEEK_END) == 0) length = ftello(file_);
  if (length < 0 || fseeko(file_, 0, SEEK_SET) != 0) return refuse(WavHeaderOutcome::CannotOpen);
  file_size = static_cast<std::int32_t>(static_cast<std::uint32_t>(length));

  // The chunks are walked in the stream the samples are read from afterwards, so the stream ends up
  // at the first sample.
  common::RiffWalker walker(file_);
  if (!walker.read_file_header()) return refuse(WavHeaderOutcome::NotWave);

  // Every pass consumes at least eight bytes and only moves forward, and past the end of the
  // file an id reads as zeros (an unknown chunk), so the walk always ends. Bodies are not padded
  // to an even length here.
  std::uint8_t header[HeaderBufferSize];
  for (;;) {
    const common::RiffChunk chunk = walker.next_chunk();
    const int code = code_of_id(chunk.id);
    if (code == UnknownChunk) return refuse(WavHeaderOutcome::BadHeader);
    const std::uint32_t size = chunk.size;
    if (code == DataChunk) {
      format_.data_size = size;
      break;
    }
    if (code == FmtChunk) {
      // The payload goes into the 128-byte header buffer; anything beyond is read past.
      const std::uint32_t kept = size < HeaderBufferSize ? size : HeaderBufferSize;
      std::memset(header, 0, HeaderBufferSize);
      walker.read(header, kept);
      if (!walker.skip(size - kept)) return refuse(WavHeaderOutcome::BadHeader);
      format_.channel_count = header[2];
      format_.sample_rate = header[4] | (header[5] << 8);
      format_.bits_per_sample = header[14];
    } else if (code == FactChunk || code == ListChunk) {
      if (!walker.skip(size)) return refuse(WavHeaderOutcome::BadHeader);
    }
    // "RIFF" or "WAVE" again inside the list: only the size field was consumed.
  }

  if (format_.bits_per_sample != 16 || (format_.sample_rate != 44100 && format_.sample_rate != 22050) ||
      format_.channel_count == 0) {
    return refuse(WavHeaderOutcome::Unsupported);
  }
  const double frames =
      std::trunc(format_.data_size * 50.0 / (format_.sample_rate * 2.0 * format_.channel_count));
  if (frames >= 58000.0) return refuse(WavHeaderOutcome::TooLarge);
  frame_count_ = static_cast<std::int32_t>(frames);
  step_ = 44100 / format_.sample_rate;
  return WavHeaderOutcome::Accepted;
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
  std::memmove(window_, window_ + HopSamples, (SampleWindowLength - HopSamples) * sizeof window_[0]);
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
