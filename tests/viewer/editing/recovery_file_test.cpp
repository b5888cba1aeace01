/*
 * Checks how a drawing is kept in a recovery file and how it comes back. The fixture makes a
 * recording, takes its identity (size, fingerprint, frame count) and the drawing's bytes; the
 * tests put both into a recovery file and read it back against an identity. The drawing is taken
 * only when the file is whole and the identity matches; otherwise a missing file, a damaged one
 * and another recording's are told apart. The last test sends the same files through
 * RecoveryWriter, which must be waited for or destroyed before the folder is looked at.
 */
#include "viewer/editing/recovery_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/crc32.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/editing/drawing_fixture.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/recovery_writer.h"

namespace sonarod::viewer {
namespace {

std::string read_all(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// `bytes` with the bits of `mask` flipped in the byte at `at`.
std::string flipped(std::string bytes, std::size_t at, int mask) {
  // at() throws on an offset past the end, so a damage never misses silently. The mask 'S' ^ 'X'
  // turns an 'S' into an 'X', and mask 3 turns version 1 into 2.
  bytes.at(at) = static_cast<char>(bytes.at(at) ^ mask);
  return bytes;
}

TEST(Crc32, MatchesTheCheckValueAndContinues) {
  EXPECT_EQ(common::crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(common::crc32("", 0), 0u);
  // The sum over 12345 carried on over 6789 has to equal that of the whole 123456789, so data can
  // be summed in pieces.
  EXPECT_EQ(common::crc32("6789", 4, common::crc32("12345", 5)), 0xCBF43926u);
}

class Recovery : public drawing_test::DrawingModel {
 protected:
  void SetUp() override {
    open_file_of(120);
    session.recording.drawing_path = folder.file("song.sdw");
    // A recording of 200 KiB whose middle differs from its ends.
    std::string recording(200 * 1024, 'a');
    // At byte 102,400 of 204,800, far from both ends: the identity test changes this byte and
    // expects the same fingerprint.
    recording[100 * 1024] = 'b';
    write_all(folder.file("song.wav"), recording);
    session.drawing[7][0] = 3;
    for (int f = 20; f < 40; ++f) session.drawing[f][30] = 12;
    session.midi.program[2] = 33;
    // The frame count is handed in, not read: the file is plain letters without a WAV header.
    identity = *identify_recording(folder.file("song.wav"), 120);
    drawing = drawing_file_bytes(session);
  }

  test_support::ScratchFolder folder;
  RecordingIdentity identity;
  std::string drawing;
};

TEST_F(Recovery, IdentityNamesSizeEndsAndFrameCount) {
  EXPECT_EQ(identity.size_bytes, 200u * 1024);
  EXPECT_EQ(identity.frame_count, 120);
  std::string recording = read_all(folder.file("song.wav"));
  recording[100 * 1024] = 'c';  // the middle is not read
  write_all(folder.file("other.wav"), recording);
  EXPECT_EQ(*identify_recording(folder.file("other.wav"), 120), identity);
  recording[200 * 1024 - 1] = 'z';  // the last byte is
  write_all(folder.file("other.wav"), recording);
  EXPECT_NE(identify_recording(folder.file("other.wav"), 120)->fingerprint, identity.fingerprint);
  // A file of only 4 bytes, shorter than any longer stretch read at the ends, must still give an
  // identity.
  write_all(folder.file("short.wav"), "RIFF");
  EXPECT_EQ(identify_recording(folder.file("short.wav"), 1)->size_bytes, 4u);
  EXPECT_FALSE(identify_recording(folder.file("missing.wav"), 120).has_value());
}

TEST_F(Recovery, RoundTripsTheDrawingAndItsInstruments) {
  const std::string path = recovery_path(session.recording.drawing_path);
  EXPECT_EQ(path, folder.file("song.sdw.recovery"));
  write_all(path, recovery_file_bytes(identity, drawing));
  EXPECT_EQ(std::filesystem::file_size(path), RecoveryHeaderBytes + drawing.size());
  std::string read;
  ASSERT_EQ(read_recovery_file(path, identity, read), RecoveryCheck::Taken);
  EXPECT_EQ(read, drawing);

  Session fresh;
  fresh.recording.frame_count = 120;
  int midi_off = 0, programs_sent = 0;
  DrawingHooks counting{[&] { ++midi_off; },
                        [&] {
                          // The programs are already in the session when this hook runs; a hook
                          // called earlier would send the old ones.
                          EXPECT_EQ(fresh.midi.program[2], 33);
                          ++programs_sent;
                        },
                        {}};
  ASSERT_TRUE(apply_drawing_bytes(fresh, read, counting));
  EXPECT_EQ(midi_off, 1);
  EXPECT_EQ(programs_sent, 1);
  EXPECT_EQ(drawing_file_bytes(fresh), drawing);
  fresh.recording.frame_count = 121;
  EXPECT_FALSE(apply_drawing_bytes(fresh, read, counting)) << "another frame count";
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Goes from the highest byte down, so the bytes 34 12 00 00 give 0x1234. The cast to an unsigned
  // byte keeps a value above 0x7F from being sign-extended over the higher ones.
  for (int i = 3; i >= 0; --i) value = value << 8 | std::uint8_t(bytes.at(at + std::size_t(i)));
  return value;
}

TEST_F(Recovery, TheFileHasTheDocumentedLayout) {
  // Two different halves show that all 64 bits are stored, the low half first: 7 at offset 12 and
  // 5 at offset 16.
  identity.size_bytes = 0x0000000500000007ull;
  const std::string bytes = recovery_file_bytes(identity, drawing);
  EXPECT_EQ(bytes.substr(0, 8), "SDWRECOV");
  EXPECT_EQ(le32(bytes, 8), 1u);
  EXPECT_EQ(le32(bytes, 12), 7u);
  EXPECT_EQ(le32(bytes, 16), 5u);
  EXPECT_EQ(le32(bytes, 20), identity.fingerprint);
  EXPECT_EQ(le32(bytes, 24), 120u);
  EXPECT_EQ(le32(bytes, 28), drawing.size());
  EXPECT_EQ(le32(bytes, 32), common::crc32(drawing.data(), drawing.size()));
  // The header's own checksum covers the 36 bytes before it, the drawing's checksum included, so
  // damage to that field is found as well.
  EXPECT_EQ(le32(bytes, 36), common::crc32(bytes.data(), 36));
  EXPECT_EQ(bytes.substr(40), drawing);
}

// The seed of the fuzz corpus was written from the layout above by a Python script with zlib's
// CRC-32, not by this code: reading it checks the layout and the checksum independently.
TEST(RecoveryLayout, AFileWrittenByAnotherProgramIsTaken) {
  const std::string seed =
      std::string(SONAROD_SOURCE_DIR) + "/tests/fuzz/corpus/recovery_file/two_frames.bin";
  const RecordingIdentity recording{1000, 0x1234u, 2};
  std::string drawing;
  ASSERT_EQ(read_recovery_file(seed, recording, drawing), RecoveryCheck::Taken);
  Session session;
  session.recording.frame_count = 2;
  ASSERT_TRUE(apply_drawing_bytes(session, drawing, {}));
  EXPECT_EQ(session.drawing[0][0], 1);
  EXPECT_EQ(session.drawing[1][40], 12);
  EXPECT_EQ(session.drawing[1][75], 3) << "a selection flag is not taken";
  EXPECT_EQ(session.midi.program[2], 40);
  // Built from the bytes that were read, not from the session, which does not take the selection
  // flag; the seed must come out again byte for byte.
  EXPECT_EQ(recovery_file_bytes(recording, drawing), read_all(seed));
}

TEST_F(Recovery, AMissingFileIsMissing) {
  std::string read;
  EXPECT_EQ(read_recovery_file(folder.file("none.recovery"), identity, read), RecoveryCheck::Missing);
}

// Every kind of damage is found, and the damaged file is left exactly as it was.
TEST_F(Recovery, RefusesDamagedFilesAndLeavesThemAlone) {
  const std::string good = recovery_file_bytes(identity, drawing);
  // Each entry makes a damaged copy of the good bytes. The flips at 12 and 24 change the
  // recording's identity without mending the header checksum, so the reader must answer Corrupt
  // and not OtherRecording. Offset 33 lies inside the drawing's checksum.
  const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
      {"empty", [](std::string) { return std::string(); }},
      {"header cut short", [](std::string b) { return b.substr(0, 30); }},
      {"drawing cut short", [](std::string b) { return b.substr(0, b.size() - 1); }},
      {"a byte more", [](std::string b) { return b + '\0'; }},
      {"magic", [](std::string b) { return flipped(b, 0, 'S' ^ 'X'); }},
      {"version", [](std::string b) { return flipped(b, 8, 3); }},
      {"recording size flipped", [](std::string b) { return flipped(b, 12, 1); }},
      {"frame count flipped", [](std::string b) { return flipped(b, 24, 1); }},
      {"a cell flipped", [](std::string b) { return flipped(b, b.size() - 5, 0x10); }},
      {"drawing checksum flipped", [](std::string b) { return flipped(b, 33, 1); }},
      {"text instead", [](std::string) { return std::string(4096, 'x'); }},
  };
  for (const auto& [name, damage] : damages) {
    const std::string path = folder.file("song.sdw.recovery");
    const std::string damaged = damage(good);
    write_all(path, damaged);
    // The output string is written only when the file is taken, so what a caller holds in it
    // survives a refusal.
    std::string read = "untouched";
    EXPECT_EQ(read_recovery_file(path, identity, read), RecoveryCheck::Corrupt) << name;
    EXPECT_EQ(read, "untouched") << name;
    EXPECT_EQ(read_all(path), damaged) << name;
  }
}

// Opening a FIFO for reading waits until somebody opens it for writing, so the kind of file has to
// be asked for first; without that check the test would hang instead of failing.
TEST_F(Recovery, SomethingElseThanAFileIsRefusedWithoutBeingOpened) {
  const std::string fifo = folder.file("song.sdw.recovery");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  EXPECT_EQ(read_recovery_file(fifo, identity, read), RecoveryCheck::Corrupt)
      << "a FIFO would block the open";
  EXPECT_FALSE(identify_recording(fifo, 120).has_value());
  EXPECT_FALSE(identify_recording(folder.path().string(), 120).has_value());
}

TEST_F(Recovery, RefusesTheDrawingOfAnotherRecording) {
  const std::string path = folder.file("song.sdw.recovery");
  // The changed identity goes in before the bytes are made, so both checksums are right and only
  // the comparison with the expected recording can refuse the file.
  const std::vector<std::pair<const char*, std::function<void(RecordingIdentity&)>>> others = {
      {"size", [](RecordingIdentity& r) { ++r.size_bytes; }},
      {"fingerprint", [](RecordingIdentity& r) { r.fingerprint ^= 0x8000; }},
  };
  for (const auto& [name, change] : others) {
    RecordingIdentity other = identity;
    change(other);
    write_all(path, recovery_file_bytes(other, drawing));
    std::string read;
    EXPECT_EQ(read_recovery_file(path, identity, read), RecoveryCheck::OtherRecording) << name;
    EXPECT_EQ(read_all(path), recovery_file_bytes(other, drawing)) << name;
  }
  // The same recording cut to another frame count: its drawing has other rows.
  Session longer;
  // The drawing is made with 121 frames too, so that its length fits the frame count in the
  // header.
  longer.recording.frame_count = 121;
  RecordingIdentity other = identity;
  other.frame_count = 121;
  write_all(path, recovery_file_bytes(other, drawing_file_bytes(longer)));
  std::string read;
  EXPECT_EQ(read_recovery_file(path, identity, read), RecoveryCheck::OtherRecording);
}

TEST_F(Recovery, TheWriterKeepsOrderAndOnlyTheNewestWaitingDrawing) {
  const std::string path = folder.file("song.sdw.recovery");
  {
    RecoveryWriter writer;
    // This request may be written or be replaced by the second while it waits; either way the
    // second must be what remains.
    writer.write(path, identity, "first");
    writer.write(path, identity, drawing);
    writer.wait_until_idle();
    std::string read;
    ASSERT_EQ(read_recovery_file(path, identity, read), RecoveryCheck::Taken);
    EXPECT_EQ(read, drawing);

    // A removal after a write: the file is gone, never brought back by the write.
    for (int round = 0; round < 50; ++round) {
      // Fifty rounds without a pause give the removal many chances to come while a write is
      // waiting or under way.
      writer.write(path, identity, drawing);
      writer.remove(path);
    }
    writer.wait_until_idle();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(writer.failed_writes(), 0u);

    writer.write(folder.file("no-such-folder/song.sdw.recovery"), identity, drawing);
    writer.wait_until_idle();
    EXPECT_EQ(writer.failed_writes(), 1u);
    // Not waited for, so only the end of the scope can make sure it is finished. It also shows
    // that the writer goes on after a failed write.
    writer.write(path, identity, drawing);
  }  // the destructor finishes the last write
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2)
      << "song.wav and the recovery file, no temporary file";
}

}  // namespace
}  // namespace sonarod::viewer
