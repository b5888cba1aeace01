#include "common/riff.h"

#include <sys/types.h>

#include <cstring>

#include "common/little_endian.h"

namespace sonarod::common {

bool RiffWalker::read_file_header() {
  std::uint8_t header[RiffFileHeaderBytes];
  read(header, sizeof header);
  return riff_id_of(header) == riff_id("RIFF") && riff_id_of(header + 8) == riff_id("WAVE");
}

RiffChunk RiffWalker::next_chunk() {
  std::uint8_t header[RiffChunkHeaderBytes];
  RiffChunk chunk;
  chunk.complete = read(header, sizeof header) == sizeof header;
  chunk.id = riff_id_of(header);
  chunk.size = read_le32(header + 4);
  chunk.body_offset = offset_;
  return chunk;
}

std::size_t RiffWalker::read(std::uint8_t* out, std::size_t count) {
  std::memset(out, 0, count);
  const std::size_t got = std::fread(out, 1, count, file_);
  // A short read leaves zeros; the stream's end-of-file or error state is cleared so that the
  // reader can go on from where it is.
  if (got < count) std::clearerr(file_);
  offset_ += got;
  return got;
}

bool RiffWalker::skip(std::uint64_t count) {
  if (fseeko(file_, static_cast<off_t>(count), SEEK_CUR) != 0) return false;
  offset_ += count;
  return true;
}

bool RiffWalker::skip_to(std::uint64_t offset) {
  return offset >= offset_ && skip(offset - offset_);
}

}  // namespace sonarod::common
