/*
 * Reads 16-bit samples out of a RIFF/WAVE file without loading it whole. open() walks the chunks
 * once and fills format_; read() turns a frame number into a byte offset from those values and
 * fetches just that span. Until an open() succeeds, read() gives silence.
 */
#include "platform/pcm_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace sonarod::platform {

namespace {

std::uint32_t le32(const std::uint8_t* b) {
  // Each byte is widened before its shift, so the top one cannot run into an int's sign bit. Bytes
  // 44 AC 00 00 give 0xAC44, or 44100.
  return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
         (std::uint32_t(b[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* b) { return std::uint16_t(b[0] | (b[1] << 8)); }

// A short read counts as a failure. pread takes its own offset, so the stream's file position
// plays no part.
bool read_exact(std::FILE* file, std::int64_t offset, void* out, std::size_t count) {
  return ::pread(::fileno(file), out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
}

}  // namespace

PcmOpenResult PcmFile::open(const std::string& path) {
  close();
  format_ = PcmFormat{};
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return PcmOpenResult::CannotOpen;
  struct stat status {};
  // fopen can succeed on a directory, so anything but a regular file is turned away here.
  if (::fstat(::fileno(file_), &status) != 0 || !S_ISREG(status.st_mode)) {
    close();
    return PcmOpenResult::CannotOpen;
  }
  const std::int64_t file_size = status.st_size;
  const auto refuse = [this] {
    close();
    return PcmOpenResult::Unsupported;
  };

  std::uint8_t head[12];
  if (!read_exact(file_, 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    return refuse();
  }
  bool have_format = false;
  int format_tag = 0, bits = 0, block_align = 0;
  // Each chunk moves the offset forward by at least eight bytes, so the walk ends.
  for (std::int64_t offset = 12; offset + 8 <= file_size;) {
    std::uint8_t chunk[8];
    if (!read_exact(file_, offset, chunk, sizeof chunk)) return refuse();
    const std::int64_t size = le32(chunk + 4);
    const std::int64_t body = offset + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::uint8_t fmt[16];
      // The first 16 bytes hold every field used; a longer format chunk's tail is skipped with the
      // chunk.
      if (size < 16 || !read_exact(file_, body, fmt, sizeof fmt)) return refuse();
      format_tag = le16(fmt);
      format_.channel_count = le16(fmt + 2);
      // A rate too large for an int turns negative here, and the range check at the data chunk
      // refuses it.
      format_.sample_rate = static_cast<int>(le32(fmt + 4));
      block_align = le16(fmt + 12);
      bits = le16(fmt + 14);
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // WAVE_FORMAT_PCM, or WAVE_FORMAT_EXTENSIBLE whose samples are plain 16-bit integers.
      if (!have_format || (format_tag != 1 && format_tag != 0xFFFE) || bits != 16 ||
          format_.channel_count < 1 || format_.channel_count > 255 ||
          block_align != 2 * format_.channel_count || format_.sample_rate < 8000 ||
          format_.sample_rate > 192000) {
        return refuse();
      }
      format_.data_offset = body;
      // The header may promise more than the file holds, so the size is cut to what is present,
      // then to whole frames: 1002 bytes left at 4 bytes a frame give 250 frames.
      const std::int64_t present = std::max<std::int64_t>(0, std::min(size, file_size - body));
      format_.frame_count = present / block_align;
      return PcmOpenResult::Ok;
    }
    // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26.
    offset = body + size + (size & 1);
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
  // Silence first, so frames before the start or past the end need no further care.
  std::fill(out, out + static_cast<std::size_t>(frames) * channels, std::int16_t{0});
  if (file_ == nullptr || frames <= 0) return;
  std::int64_t begin = std::max<std::int64_t>(first, 0);
  const std::int64_t end = std::min<std::int64_t>(first + frames, format_.frame_count);
  if (begin >= end) return;
  const std::size_t bytes = static_cast<std::size_t>(end - begin) * channels * 2;
  // With first = -10 and 100 frames asked of a long file, frames 0 to 89 are read and land 10
  // frames into out.
  std::uint8_t* target = reinterpret_cast<std::uint8_t*>(out + (begin - first) * channels);
  const ssize_t got = ::pread(::fileno(file_), target, bytes,
                              static_cast<off_t>(format_.data_offset + begin * channels * 2));
  // A failed read counts as nothing received, and whatever did not arrive is silenced.
  const std::size_t kept = got > 0 ? static_cast<std::size_t>(got) : 0;
  std::memset(target + kept, 0, bytes - kept);
  // The file is little-endian; so is every machine this runs on, but say it once here.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are read in place");
}

}  // namespace sonarod::platform
