/*
 * Finds the samples of a 16-bit PCM WAV file and reads any stretch of them as interleaved frames.
 * open() walks the chunks once and leaves the place and length of the samples in format_; read()
 * then works from format_ at absolute file offsets, so its calls may come in any order. Both use
 * file_, which the object owns and close() gives back.
 */
#include "platform/audio/pcm_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/little_endian.h"
#include "common/riff.h"

namespace sonarod::platform {

using common::read_le16;
using common::read_le32;

PcmOpenResult PcmFile::open(const std::string& path) {
  close();
  // close() leaves format_ alone, so the values of the last file are cleared here.
  format_ = PcmFormat{};
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return PcmOpenResult::CannotOpen;
  struct stat status {};
  // fopen can succeed on a directory when reading, so only a regular file goes on; its size bounds
  // the walk below.
  if (::fstat(::fileno(file_), &status) != 0 || !S_ISREG(status.st_mode)) {
    close();
    return PcmOpenResult::CannotOpen;
  }
  const std::int64_t file_size = status.st_size;
  const auto refuse = [this] {
    close();
    return PcmOpenResult::Unsupported;
  };

  common::RiffWalker walker(file_);
  if (!walker.read_file_header()) return refuse();
  bool have_format = false;
  int format_tag = 0, bits = 0, block_align = 0;
  // Each chunk moves the walker forward by at least eight bytes, so the walk ends. Bodies are
  // padded to an even length; chunks other than "fmt " and "data" are passed over.
  while (static_cast<std::int64_t>(walker.offset()) + common::RiffChunkHeaderBytes <= file_size) {
    const common::RiffChunk chunk = walker.next_chunk();
    if (!chunk.complete) return refuse();
    const std::int64_t size = chunk.size;
    const std::int64_t body = static_cast<std::int64_t>(chunk.body_offset);
    if (chunk.id == common::riff_id("fmt ")) {
      std::uint8_t fmt[16];
      // A longer "fmt " body is accepted: skip_to() counts from the body's start, so the rest is
      // passed over.
      if (size < 16 || walker.read(fmt, sizeof fmt) != sizeof fmt) return refuse();
      format_tag = read_le16(fmt);
      format_.channel_count = read_le16(fmt + 2);
      format_.sample_rate = static_cast<int>(read_le32(fmt + 4));
      block_align = read_le16(fmt + 12);
      bits = read_le16(fmt + 14);
      have_format = true;
    } else if (chunk.id == common::riff_id("data")) {
      // WAVE_FORMAT_PCM, or WAVE_FORMAT_EXTENSIBLE whose samples are plain 16-bit integers.
      if (!have_format || (format_tag != 1 && format_tag != 0xFFFE) || bits != 16 ||
          format_.channel_count < 1 || format_.channel_count > 255 ||
          block_align != 2 * format_.channel_count || format_.sample_rate < 8000 ||
          format_.sample_rate > 192000) {
        return refuse();
      }
      format_.data_offset = body;
      // With a stated size of 1000 bytes, 402 of them present and a block_align of 4, 100 frames
      // count and the last 2 bytes are left out.
      const std::int64_t present = std::max<std::int64_t>(0, std::min(size, file_size - body));
      format_.frame_count = present / block_align;
      return PcmOpenResult::Ok;
    }
    if (!walker.skip_to(chunk.body_offset + common::padded_chunk_size(chunk.size))) return refuse();
  }
  return refuse();
}

void PcmFile::close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

void PcmFile::read(std::int64_t first, int frames, std::int16_t* out) {
  const int channels = format_.channel_count;
  std::fill(out, out + static_cast<std::size_t>(frames) * channels, std::int16_t{0});
  if (file_ == nullptr || frames <= 0) return;
  // In stereo, first −3, frames 10 and a frame_count of 5 give begin 0 and end 5: 20 bytes go to
  // out + 6, after three silent frames.
  std::int64_t begin = std::max<std::int64_t>(first, 0);
  const std::int64_t end = std::min<std::int64_t>(first + frames, format_.frame_count);
  if (begin >= end) return;
  const std::size_t bytes = static_cast<std::size_t>(end - begin) * channels * 2;
  std::uint8_t* target = reinterpret_cast<std::uint8_t*>(out + (begin - first) * channels);
  const ssize_t got = ::pread(::fileno(file_), target, bytes,
                              static_cast<off_t>(format_.data_offset + begin * channels * 2));
  // pread gives −1 on failure, which counts as nothing read, so the whole wanted range is cleared.
  const std::size_t kept = got > 0 ? static_cast<std::size_t>(got) : 0;
  std::memset(target + kept, 0, bytes - kept);
  // The file is little-endian; so is every machine this runs on, but say it once here.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are read in place");
}

}  // namespace sonarod::platform
