/*
 * Checks RiffWalker on small WAVE files built byte by byte in memory. The helpers append tags,
 * little-endian sizes and chunks to a byte vector; the fixture writes that vector to a scratch
 * file and reopens it for reading, since the walker works on a FILE*. Each walker test first calls
 * read_file_header(), and the offsets expected after it count from the start of the file.
 */
#include "common/riff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace sonarod::common {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Needs at least four characters at `text`; exactly four are copied, because a RIFF tag has no
// terminator in the file.
void append_text(Bytes& bytes, const char* text) {
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(text[i]));
}

void append_le32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

Bytes wave_header() {
  Bytes bytes;
  append_text(bytes, "RIFF");
  append_le32(bytes, 0);
  append_text(bytes, "WAVE");
  return bytes;
}

// Writes no pad byte, so a caller with an odd body must add one before the next chunk. The size
// field holds the unpadded length.
void append_chunk(Bytes& bytes, const char* id, const Bytes& body) {
  append_text(bytes, id);
  append_le32(bytes, std::uint32_t(body.size()));
  bytes.insert(bytes.end(), body.begin(), body.end());
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class RiffWalkerTest : public ::testing::Test {
 protected:
  File open_with(const Bytes& bytes) {
    const std::string path = folder_.file("walk.wav");
    File out(std::fopen(path.c_str(), "wb"));
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out.get());
    // Closing the writer flushes its buffer; without this the reader opened next could find the
    // file still empty.
    out.reset();
    return File(std::fopen(path.c_str(), "rb"));
  }

  test_support::ScratchFolder folder_;
};

TEST(RiffIds, CharactersInFileOrderFirstInTheHighByte) {
  EXPECT_EQ(riff_id("data"), 0x64617461u);
  const std::uint8_t bytes[] = {'f', 'm', 't', ' '};
  EXPECT_EQ(riff_id_of(bytes), riff_id("fmt "));
  EXPECT_EQ(padded_chunk_size(16), 16u);
  EXPECT_EQ(padded_chunk_size(17), 18u);
  // The result needs more than 32 bits: the largest odd size rounds up to 2^32 instead of wrapping
  // to 0.
  EXPECT_EQ(padded_chunk_size(0xFFFFFFFFu), 0x100000000u);
}

TEST_F(RiffWalkerTest, FileHeaderNeedsRiffAndWave) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool accepted;
  };
  Bytes not_riff = wave_header();
  not_riff[0] = 'r';
  Bytes not_wave = wave_header();
  not_wave[11] = 'e';
  const Bytes header = wave_header();
  const std::vector<Case> cases = {
      {"RIFF, any size, WAVE", header, true},
      {"lower-case riff", not_riff, false},
      {"not WAVE", not_wave, false},
      {"cut inside WAVE", Bytes(header.begin(), header.end() - 1), false},
      {"empty file", {}, false},
  };
  for (const Case& c : cases) {
    File file = open_with(c.bytes);
    RiffWalker walker(file.get());
    EXPECT_EQ(walker.read_file_header(), c.accepted) << c.what;
  }
}

TEST_F(RiffWalkerTest, ChunksInOrderWithTheirBodies) {
  Bytes bytes = wave_header();
  append_chunk(bytes, "fmt ", Bytes(16, 7));
  append_chunk(bytes, "LIST", Bytes(3, 1));
  bytes.push_back(0);  // pad byte of the odd body
  append_chunk(bytes, "data", Bytes{1, 2, 3, 4});
  File file = open_with(bytes);
  RiffWalker walker(file.get());
  ASSERT_TRUE(walker.read_file_header());
  EXPECT_EQ(walker.offset(), 12u);

  const RiffChunk format = walker.next_chunk();
  EXPECT_TRUE(format.complete);
  EXPECT_EQ(format.id, riff_id("fmt "));
  EXPECT_EQ(format.size, 16u);
  EXPECT_EQ(format.body_offset, 20u);
  std::uint8_t body[4];
  EXPECT_EQ(walker.read(body, sizeof body), 4u);
  EXPECT_EQ(body[3], 7);
  // Only 4 of the 16 body bytes were read, so the jump is reckoned from the start of the body: 20
  // + 16 = 36, where LIST begins.
  ASSERT_TRUE(walker.skip_to(format.body_offset + padded_chunk_size(format.size)));

  const RiffChunk list = walker.next_chunk();
  EXPECT_EQ(list.id, riff_id("LIST"));
  // 36 plus the 8-byte chunk header. Skipping the padded size, 4 for a body of 3, then leads to
  // 48, so the data body starts at 56.
  EXPECT_EQ(list.body_offset, 44u);
  ASSERT_TRUE(walker.skip(padded_chunk_size(list.size)));

  const RiffChunk data = walker.next_chunk();
  EXPECT_EQ(data.id, riff_id("data"));
  EXPECT_EQ(data.size, 4u);
  EXPECT_EQ(data.body_offset, 56u);
  // The stream stands at the first body byte, where a reader goes on reading.
  EXPECT_EQ(std::fgetc(file.get()), 1);
}

TEST_F(RiffWalkerTest, BeyondTheEndEverythingReadsAsZero) {
  Bytes bytes = wave_header();
  bytes.push_back('d');
  bytes.push_back('a');  // a chunk header cut after two bytes
  File file = open_with(bytes);
  RiffWalker walker(file.get());
  ASSERT_TRUE(walker.read_file_header());
  const RiffChunk cut = walker.next_chunk();
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.id, std::uint32_t('d') << 24 | std::uint32_t('a') << 16);
  EXPECT_EQ(cut.size, 0u);
  EXPECT_EQ(walker.offset(), 14u) << "the walker stands where the file ends";

  // Moving past the end is allowed; what lies there reads as zeros.
  ASSERT_TRUE(walker.skip(1000));
  std::uint8_t body[3] = {9, 9, 9};
  EXPECT_EQ(walker.read(body, sizeof body), 0u);
  EXPECT_EQ(body[0], 0);
  EXPECT_EQ(body[2], 0);
  const RiffChunk nothing = walker.next_chunk();
  EXPECT_FALSE(nothing.complete);
  EXPECT_EQ(nothing.id, 0u);
}

TEST_F(RiffWalkerTest, NeverMovesBack) {
  File file = open_with(wave_header());
  RiffWalker walker(file.get());
  ASSERT_TRUE(walker.read_file_header());
  // Offset 4 lies behind the 12 bytes already read. A refused move leaves the offset alone, a move
  // to the current place succeeds, and 20 is accepted although the file ends at 12.
  EXPECT_FALSE(walker.skip_to(4));
  EXPECT_EQ(walker.offset(), 12u);
  EXPECT_TRUE(walker.skip_to(12));
  EXPECT_TRUE(walker.skip_to(20));
  EXPECT_EQ(walker.offset(), 20u);
}

}  // namespace
}  // namespace sonarod::common
