/*
 * Builds WAV files byte by byte, writes them to a scratch folder and checks what WavReader makes
 * of them. The header cases call open and then close, and compare the return value, the message,
 * the frame count and file size put into the session's recording, and the number of open
 * descriptors before and after. The sample tests go on from an accepted header: read_initial_block
 * fills the window before read_hop moves it on, and ramps of counting samples show which sample
 * lies at which index.
 */
#include "viewer/analysis/wav_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>

#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

using test_support::Bytes;
using tools::append_chunk;
using tools::fmt_payload;
using tools::riff_wave;

// Expected texts, compared whole. By the cases below, the first is for a file that is not there;
// the second for one that is not RIFF/WAVE, or has no usable fmt when data is reached; the third
// for an unknown id or a list that ends before data; the last for 58000 frames or more.
constexpr const char* CannotOpen = "ファイルがオープンできません.";
constexpr const char* Unsupported = "サポート外のファイルです";
constexpr const char* BadHeader = "ヘッダが読めません";
constexpr const char* TooLarge = "ファイルが大きすぎます";

Bytes chunk(const char (&id)[5], const Bytes& payload) {
  Bytes bytes;
  append_chunk(bytes, id, payload);
  return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A "data" chunk header that states `size` bytes, followed by `actual` zero bytes.
Bytes data_stating(std::uint32_t size, std::size_t actual = 0) {
  Bytes bytes = {'d', 'a', 't', 'a'};
  // The size goes out lowest byte first, as RIFF stores it: 88200 is 0x15888, written 88 58 01 00.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  bytes.resize(bytes.size() + actual);
  return bytes;
}

Bytes fmt(int channels, int rate, int bits) {
  return chunk("fmt ", fmt_payload(channels, rate, bits));
}

// Also shortens: with size 12 the 16-byte payload loses its last four bytes, the bits field among
// them, while 18 or 40 add filler that the reader has to skip.
Bytes padded(Bytes payload, std::size_t size) {
  payload.resize(size, 0xAB);
  return payload;
}

int open_descriptor_count() {
  // Iterating the folder opens a descriptor of its own, which is listed too; it is there at both
  // calls, so the comparison holds.
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

struct HeaderCase {
  const char* story;
  Bytes file;           // empty: no file at all
  const char* message;  // nullptr: accepted
  int frames;           // FrameCount when accepted
};

// GoogleTest finds this by its argument's type and shows the story in a failure instead of the
// bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* out) {
  *out << c.story;
}

class WavHeader : public ::testing::TestWithParam<HeaderCase> {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
};

TEST_P(WavHeader, IsAcceptedOrRefusedWithItsMessage) {
  const HeaderCase& c = GetParam();
  test_support::ScratchFolder folder;
  const std::string path = folder.file("take.wav");
  // An empty vector means no file, so a file of zero length cannot be a case here; the shortest is
  // one byte.
  if (!c.file.empty()) test_support::write_file(path, c.file);
  test_support::MessageCapture messages;
  const int descriptors = open_descriptor_count();
  // A value other than 0, so that the case of 881 samples shows open storing its 0 frames.
  session.recording.frame_count = 1;

  WavReader reader;
  const bool accepted = reader.open(path, session.recording);
  reader.close();

  EXPECT_EQ(open_descriptor_count(), descriptors) << "the file is closed on every path";
  if (c.message == nullptr) {
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(session.recording.frame_count, c.frames);
    // The length on disk, not what the headers state: the case of 57999 frames states 102310236
    // data bytes, but its file ends right after the data header.
    EXPECT_EQ(session.recording.file_size_bytes, static_cast<std::int32_t>(c.file.size()));
  } else {
    EXPECT_FALSE(accepted);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
  }
  session.recording.frame_count = 1;
}

// In this format a frame is 882 samples, or 1764 bytes, so 88200 data bytes give 50 frames. A
// second channel doubles the bytes of a frame: 88200 / 3528 = 25. At 22050 Hz a frame is 441
// samples: 44100 / 882 = 50.
const Bytes mono44 = fmt(1, 44100, 16);

// The frames come from the stated data size, rounded down: 1762 bytes are 881 samples and so 0
// frames. Reaching data ends the walk through the chunks, which is why a fmt after it counts as
// none. The last four cases state large sizes without the bytes, so no file of 100 MB is written;
// 2^31 would be negative as a signed 32-bit number, yet must be refused as too large.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavHeader,
    ::testing::Values(
        HeaderCase{"no such file", {}, CannotOpen, 0},
        HeaderCase{"a one-byte file", Bytes{0}, Unsupported, 0},
        HeaderCase{"RIFX instead of RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
                   Unsupported, 0},
        HeaderCase{"an AVI form", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, Unsupported, 0},
        HeaderCase{"mono, 88200 data bytes", riff_wave(mono44 + data_stating(88200, 88200)), nullptr, 50},
        HeaderCase{"stereo, 88200 data bytes", riff_wave(fmt(2, 44100, 16) + data_stating(88200, 88200)),
                   nullptr, 25},
        HeaderCase{"22050 Hz mono, 44100 bytes", riff_wave(fmt(1, 22050, 16) + data_stating(44100, 44100)),
                   nullptr, 50},
        HeaderCase{"881 samples: less than a frame", riff_wave(mono44 + data_stating(1762, 1762)), nullptr,
                   0},
        HeaderCase{"three channels, read with the first",
                   riff_wave(fmt(3, 44100, 16) + data_stating(5292, 5292)), nullptr, 1},
        HeaderCase{"fact and LIST before data",
                   riff_wave(chunk("LIST", Bytes(26, 'x')) + mono44 + chunk("fact", Bytes(4)) +
                             data_stating(1764, 1764)),
                   nullptr, 1},
        HeaderCase{"fmt payload of 18 bytes",
                   riff_wave(chunk("fmt ", padded(fmt_payload(1, 44100, 16), 18)) + data_stating(1764, 1764)),
                   nullptr, 1},
        HeaderCase{"fmt payload of 40 bytes",
                   riff_wave(chunk("fmt ", padded(fmt_payload(1, 44100, 16), 40)) + data_stating(1764, 1764)),
                   nullptr, 1},
        HeaderCase{
            "fmt payload of 200 bytes",
            riff_wave(chunk("fmt ", padded(fmt_payload(1, 44100, 16), 200)) + data_stating(1764, 1764)),
            nullptr, 1},
        HeaderCase{"RIFF and WAVE again inside the list: only their size fields are read",
                   riff_wave(mono44 + Bytes{'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 9, 9, 9, 9} +
                             data_stating(1764, 1764)),
                   nullptr, 1},
        HeaderCase{"a rate of 44100 + 65536: only the low half counts",
                   riff_wave(chunk("fmt ",
                                   [] {
                                     Bytes p = fmt_payload(1, 44100, 16);
                                     // The rate is bytes 4 to 7 of the payload, lowest first, so 1
                                     // in byte 6 adds 65536: 44100 becomes 109636.
                                     p[6] = 1;
                                     return p;
                                   }()) +
                             data_stating(1764, 1764)),
                   nullptr, 1},
        HeaderCase{"a JUNK chunk", riff_wave(chunk("JUNK", Bytes(28)) + mono44 + data_stating(1764, 1764)),
                   BadHeader, 0},
        HeaderCase{"a bext chunk", riff_wave(mono44 + chunk("bext", Bytes(10)) + data_stating(1764, 1764)),
                   BadHeader, 0},
        HeaderCase{"a cue chunk", riff_wave(mono44 + chunk("cue ", Bytes(4)) + data_stating(1764, 1764)),
                   BadHeader, 0},
        HeaderCase{"ids are case-sensitive", riff_wave(mono44 + chunk("DATA", Bytes(1764))), BadHeader, 0},
        HeaderCase{"the list ends before data", riff_wave(mono44), BadHeader, 0},
        HeaderCase{"a LIST size past the end of the file",
                   riff_wave(mono44 + Bytes{'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0xFF}), BadHeader, 0},
        HeaderCase{"8 bits", riff_wave(fmt(1, 44100, 8) + data_stating(1764, 1764)), Unsupported, 0},
        HeaderCase{"24 bits", riff_wave(fmt(1, 44100, 24) + data_stating(1764, 1764)), Unsupported, 0},
        HeaderCase{"48000 Hz", riff_wave(fmt(1, 48000, 16) + data_stating(1764, 1764)), Unsupported, 0},
        HeaderCase{"no channels", riff_wave(fmt(0, 44100, 16) + data_stating(1764, 1764)), Unsupported, 0},
        HeaderCase{"data before fmt", riff_wave(data_stating(1764, 1764) + mono44), Unsupported, 0},
        HeaderCase{"no fmt at all", riff_wave(data_stating(1764, 1764)), Unsupported, 0},
        HeaderCase{"a fmt payload of 12 bytes has no bits field",
                   riff_wave(chunk("fmt ", padded(fmt_payload(1, 44100, 16), 12)) + data_stating(1764, 1764)),
                   Unsupported, 0},
        HeaderCase{"57999 frames are accepted", riff_wave(mono44 + data_stating(57999u * 1764)), nullptr,
                   57999},
        HeaderCase{"58000 frames are too many", riff_wave(mono44 + data_stating(58000u * 1764)), TooLarge, 0},
        HeaderCase{"a data size of 2^31", riff_wave(fmt(2, 44100, 16) + data_stating(0x80000000u)), TooLarge,
                   0},
        HeaderCase{"a data size of 2^32 - 1", riff_wave(mono44 + data_stating(0xFFFFFFFFu)), TooLarge, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return "case" + std::to_string(info.index); });

// Reads the header of `bytes` and the initial block.
class SamplePlacement : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  void open(const Bytes& bytes) {
    test_support::write_file(folder_.file("take.wav"), bytes);
    ASSERT_TRUE(reader_.open(folder_.file("take.wav"), session.recording));
    reader_.read_initial_block();
  }
  void TearDown() override { session.recording.frame_count = 1; }

  test_support::ScratchFolder folder_;
  WavReader reader_;
};

// Starts from 1 by default, so that sample k holds k + 1 and the first sample differs from the
// zeros before it. The values must fit in 16 bits; the longest ramp here ends at 20000.
std::vector<std::int16_t> ramp(int count, int from = 1) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  std::iota(samples.begin(), samples.end(), static_cast<std::int16_t>(from));
  return samples;
}

TEST_F(SamplePlacement, At44100HzTheFirstSampleIsFrameZerosInstant) {
  open(tools::make_wav_image(ramp(20000), 44100, 1));
  for (int i = 0; i < WindowCentre; ++i) ASSERT_EQ(reader_.sample_window()[i], 0) << i;
  for (int i = 0; i < WindowCentre; ++i) ASSERT_EQ(reader_.sample_window()[WindowCentre + i], i + 1) << i;
  // One hop later index 12816 holds sample 882, the instant of frame 1.
  reader_.read_hop();
  EXPECT_EQ(reader_.sample_window()[WindowCentre], 883);
  EXPECT_EQ(reader_.sample_window()[WindowCentre - 882], 1);
  // The last of the window's 25632 places held 12816 before the hop, and each value has moved down
  // by 882 places.
  EXPECT_EQ(reader_.sample_window()[SampleWindowLength - 1], 12816 + 882);
}

TEST_F(SamplePlacement, At22050HzEverySampleIsFollowedByAZero) {
  open(tools::make_wav_image(ramp(8000), 22050, 1));
  for (int i = 0; i < 6408; ++i) {
    ASSERT_EQ(reader_.sample_window()[WindowCentre + 2 * i], i + 1) << i;
    ASSERT_EQ(reader_.sample_window()[WindowCentre + 2 * i + 1], 0) << i;
  }
  reader_.read_hop();
  EXPECT_EQ(reader_.sample_window()[WindowCentre], 442);  // 20 ms later: sample 441
  // A hop is 441 samples here but still 882 places. The first new place gets the first sample not
  // read before, sample 6408, whose value is 6409.
  EXPECT_EQ(reader_.sample_window()[SampleWindowLength - 882], 6409);
  EXPECT_EQ(reader_.sample_window()[SampleWindowLength - 881], 0);
}

TEST_F(SamplePlacement, OnlyTheFirstChannelReachesTheWindow) {
  const auto left = ramp(14000);
  // This value and the third channel's are not in the ramp, so a sample from the wrong channel
  // would show. 14000 samples cover the first 12816 and the hop's 882.
  const std::vector<std::int16_t> right(14000, -7);
  const std::vector<std::int16_t> third(14000, 31000);
  open(tools::make_wav_image(test_support::interleave({left, right, third}), 44100, 3));
  for (int i = 0; i < WindowCentre; ++i) ASSERT_EQ(reader_.sample_window()[WindowCentre + i], i + 1) << i;
  reader_.read_hop();
  EXPECT_EQ(reader_.sample_window()[SampleWindowLength - 1], 12816 + 882);
}

TEST_F(SamplePlacement, ReadingGoesOnPastTheDataChunkAndGivesZerosPastTheEnd) {
  // 100 samples of data, then a LIST chunk whose bytes the look-ahead reads as samples.
  Bytes chunks;
  append_chunk(chunks, "fmt ", fmt_payload(1, 44100, 16));
  append_chunk(chunks, "data", tools::sample_bytes(ramp(100, 1000)));
  append_chunk(chunks, "LIST", {0x34, 0x12, 0x78, 0x56, 0x01});
  open(riff_wave(chunks));
  EXPECT_EQ(reader_.sample_window()[WindowCentre + 99], 1099);
  // Two bytes make a sample, low byte first: 'L' is 0x4C and 'I' is 0x49. The chunk's header takes
  // four samples, and its payload begins at the fifth.
  EXPECT_EQ(reader_.sample_window()[WindowCentre + 100], 0x494C);  // "LI"
  EXPECT_EQ(reader_.sample_window()[WindowCentre + 101], 0x5453);  // "ST"
  EXPECT_EQ(reader_.sample_window()[WindowCentre + 102], 5);       // size 5
  EXPECT_EQ(reader_.sample_window()[WindowCentre + 103], 0);
  EXPECT_EQ(reader_.sample_window()[WindowCentre + 104], 0x1234);
  EXPECT_EQ(reader_.sample_window()[WindowCentre + 105], 0x5678);
  EXPECT_EQ(reader_.sample_window()[WindowCentre + 106], 0x0001);  // the last byte, half a sample
  for (int i = WindowCentre + 107; i < SampleWindowLength; ++i) ASSERT_EQ(reader_.sample_window()[i], 0) << i;
  // 40 hops move the window 35280 places, more than its 25632, so what it held has left and what
  // came in was read past the end.
  for (int hop = 0; hop < 40; ++hop) reader_.read_hop();
  for (int i = 0; i < SampleWindowLength; ++i) ASSERT_EQ(reader_.sample_window()[i], 0) << i;
}

TEST(ChunkCode, NamesTheSixIds) {
  // Code 0 stands for an unknown id. The match is on four exact bytes: small letters do not do for
  // RIFF, nor a NUL for the space in "fmt ".
  const std::pair<const char*, int> cases[] = {{"RIFF", 1}, {"WAVE", 2}, {"fmt ", 3}, {"fact", 4},
                                               {"data", 5}, {"LIST", 6}, {"riff", 0}, {"fmt\0", 0}};
  for (const auto& [id, code] : cases) {
    std::uint8_t header[128] = {};
    std::copy(id, id + 4, header);
    EXPECT_EQ(chunk_code(header), code) << id;
  }
}

}  // namespace
}  // namespace sonarod::viewer
