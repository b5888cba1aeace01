// A small walker over the chunks of a RIFF WAVE file, read front to back from a stdio stream.
//
// A RIFF WAVE file starts with "RIFF", a 32-bit size and "WAVE", followed by chunks: a four-byte id,
// a 32-bit little-endian body size, the body. The walker reads those headers and bodies and moves
// past what the reader does not want; which chunks a reader needs, in what order, whether bodies
// are padded to an even length and what it refuses stay the reader's own rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace sonarod::common {

// The four characters of a chunk id as one number, the first in the high byte: riff_id("data").
constexpr std::uint32_t riff_id(const char (&id)[5]) {
  return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
         (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint32_t(std::uint8_t(id[3]));
}

// The id number of the four bytes at `bytes`, as riff_id gives it for the same characters.
constexpr std::uint32_t riff_id_of(const std::uint8_t* bytes) {
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
         std::uint32_t(bytes[3]);
}

// The room a chunk body of `size` bytes takes when bodies are padded to an even length.
constexpr std::uint64_t padded_chunk_size(std::uint32_t size) {
  return std::uint64_t{size} + (size & 1);
}

inline constexpr int RiffFileHeaderBytes = 12;  // "RIFF", size, "WAVE"
inline constexpr int RiffChunkHeaderBytes = 8;  // id, size

struct RiffChunk {
  std::uint32_t id = 0;           // riff_id of the four id bytes
  std::uint32_t size = 0;         // bytes of the body, as the header states
  std::uint64_t body_offset = 0;  // bytes from the start of the file to the first body byte
  bool complete = false;          // all eight header bytes were in the file
};

class RiffWalker {
 public:
  // Walks `file`, which the caller owns and has positioned at the start of the file.
  explicit RiffWalker(std::FILE* file) : file_(file) {}

  // Reads the file header; true when it is "RIFF", any size, "WAVE".
  bool read_file_header();

  // Reads the header of the chunk at the walker's position and moves on to its body. Header bytes
  // beyond the end of the file read as zero (an id of 0, which is no chunk's).
  RiffChunk next_chunk();

  // Reads `count` bytes into `out` after clearing them, so that bytes beyond the end of the file
  // read as zero. Returns how many bytes the file had.
  std::size_t read(std::uint8_t* out, std::size_t count);

  // Moves `count` bytes forward without reading them; beyond the end of the file is allowed.
  // False when the stream cannot move.
  bool skip(std::uint64_t count);

  // Moves forward to `offset` bytes from the start of the file. False when that lies behind the
  // walker or the stream cannot move.
  bool skip_to(std::uint64_t offset);

  // Bytes from the start of the file to the walker's position.
  std::uint64_t offset() const { return offset_; }

 private:
  std::FILE* file_;
  std::uint64_t offset_ = 0;
};

}  // namespace sonarod::common
