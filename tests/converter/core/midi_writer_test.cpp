// The bytes of the MIDI file, derived by hand from the Standard MIDI File layout for small drawings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "converter/core/midi_writer.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using converter_test::DrawingBuilder;

Bytes varlen(std::int64_t delta) {
  sonarod::converter::TrackData track;
  sonarod::converter::write_varlen(track, delta);
  EXPECT_EQ(track.time, delta);
  return track.bytes;
}

// A reader adds up the deltas: a quantity cut to fewer bytes, or with a wrong continuation bit,
// shifts every later event of the track.
TEST(WriteVarlen, VariableLengthQuantities) {
  struct Case {
    std::int64_t delta;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {0, {0x00}},
      {20, {0x14}},
      {100, {0x64}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {200, {0x81, 0x48}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {2097151, {0xFF, 0xFF, 0x7F}},
      {2097152, {0x81, 0x80, 0x80, 0x00}},  // 2^21 in the four-byte form
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) EXPECT_EQ(varlen(c.delta), c.bytes) << c.delta;

  // Beyond four bytes the time is carried by an empty text event, then the rest.
  EXPECT_EQ(varlen(0x0FFFFFFF + 5), (Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00, 0x05}));
}

TEST(WriteBytes, MostSignificantFirstWithoutTime) {
  sonarod::converter::TrackData track;
  sonarod::converter::write_bytes(track, 0xFF5103, 3);
  sonarod::converter::write_bytes(track, 0x07A120, 3);
  sonarod::converter::write_bytes(track, 0x1808, 2);
  sonarod::converter::write_bytes(track, 0x1234, 1);
  EXPECT_EQ(track.bytes, (Bytes{0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x18, 0x08, 0x34}));
  EXPECT_EQ(track.time, 0);
  // A tick the track has passed costs no time and never a negative delta.
  track.time = 1000;
  sonarod::converter::write_time(track, 900);
  EXPECT_EQ(track.bytes.back(), 0x00);
  EXPECT_EQ(track.time, 1000);
}

// Splits a file into its header and its track chunks' data.
struct Chunks {
  Bytes header;
  std::vector<Bytes> tracks;
};

Chunks split(const Bytes& file) {
  Chunks chunks;
  EXPECT_GE(file.size(), 14u);
  if (file.size() < 14) return chunks;
  chunks.header.assign(file.begin(), file.begin() + 14);
  std::size_t at = 14;
  while (at + 8 <= file.size()) {
    EXPECT_TRUE(std::equal(file.begin() + long(at), file.begin() + long(at) + 4, "MTrk"));
    const std::size_t length = std::size_t(file[at + 4]) << 24 | std::size_t(file[at + 5]) << 16 |
                               std::size_t(file[at + 6]) << 8 | file[at + 7];
    at += 8;
    EXPECT_LE(at + length, file.size());
    chunks.tracks.emplace_back(file.begin() + long(at), file.begin() + long(std::min(at + length, file.size())));
    at += length;
  }
  EXPECT_EQ(at, file.size()) << "nothing after the last track chunk";
  return chunks;
}

Chunks convert(const sonarod::converter::Drawing& drawing, const sonarod::converter::ConversionOptions& options) {
  const auto file = sonarod::converter::midi_file_bytes(drawing, options);
  EXPECT_TRUE(file);
  return file ? split(*file) : Chunks{};
}

// The set-up of track t: volume at tick 100 t, its fine part 20 ticks later, the program 20 later.
Bytes setup(int t, std::uint8_t program) {
  const std::uint8_t ch = std::uint8_t(t - 1);
  Bytes bytes = varlen(100 * t);
  const Bytes rest = {std::uint8_t(0xB0 | ch), 0x07, 0x7F, 0x14, std::uint8_t(0xB0 | ch), 0x27, 0x7F, 0x14, std::uint8_t(0xC0 | ch), program};
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One A4 (column 36, note 69) on track 1 from frame 10 to 19 of a 100-frame drawing, free time at
// 480 ticks a quarter: a player must hear it 0.2 s into the music, for 0.2 s, at 120 a minute.
TEST(MidiFile, FreeTimeFileByteForByte) {
  const sonarod::converter::Drawing drawing = DrawingBuilder(100).mark(36, 10, 19, 1).drawing();
  const Chunks chunks = convert(drawing, sonarod::converter::ConversionOptions{});
  EXPECT_EQ(chunks.header, (Bytes{0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 9, 0x01, 0xE0}));
  ASSERT_EQ(chunks.tracks.size(), 9u) << "always nine tracks";
  // Tempo 500000 at 0, no time signature, end at 3360 (delta 9A 20).
  EXPECT_EQ(chunks.tracks[0], (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x9A, 0x20, 0xFF, 0x2F, 0x00}));
  // Set-up ends at 140; note on at 1152 (delta 1012 = 87 74), off at 1344 (delta 192 = 81 40),
  // end at 3360 (delta 2016 = 8F 60).
  EXPECT_EQ(chunks.tracks[1], (Bytes{0x64, 0xB0, 0x07, 0x7F, 0x14, 0xB0, 0x27, 0x7F, 0x14, 0xC0, 0x00,  //
                                     0x87, 0x74, 0x90, 0x45, 0x6E,                                      //
                                     0x81, 0x40, 0x80, 0x45, 0x00,                                      //
                                     0x8F, 0x60, 0xFF, 0x2F, 0x00}));
  // Track 2 begins with delta 200 in two bytes; the empty tracks end at 3360 too.
  EXPECT_EQ(chunks.tracks[2], (setup(2, 1) + varlen(3360 - 240) + Bytes{0xFF, 0x2F, 0x00}));
  EXPECT_EQ((Bytes(chunks.tracks[2].begin(), chunks.tracks[2].begin() + 5)), (Bytes{0x81, 0x48, 0xB1, 0x07, 0x7F}));
  for (int t = 3; t <= 8; ++t) {
    EXPECT_EQ(chunks.tracks[std::size_t(t)],
              (setup(t, std::uint8_t(t - 1)) + varlen(3360 - (100 * t + 40)) + Bytes{0xFF, 0x2F, 0x00}))
        << "track " << t;
  }
}

// Rhythm lines at frames 100, 150, 200, 4/4, one beat per line: a second a beat, so the tempo
// track must say 60 a minute (1000000 µs) from the first bar line on; a player would otherwise run
// the melody at 120 and finish it in half the time.
TEST(MidiFile, MetreModeTempoTrack) {
  const sonarod::converter::Drawing drawing = DrawingBuilder(300).line(100, 1).line(150, 1).line(200, 1).mark(40, 150, 160, 9).drawing();
  sonarod::converter::ConversionOptions options;
  options.metre_mode = true;
  options.line_unit = sonarod::converter::LineUnit::Beat;
  const Chunks chunks = convert(drawing, options);
  ASSERT_EQ(chunks.tracks.size(), 9u);
  EXPECT_EQ(chunks.tracks[0], (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // 500000 at 0
                                     0x14, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,  // 4/4 at 20
                                     0x8E, 0x6C, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 1000000 at 1920
                                     0x96, 0x40, 0xFF, 0x2F, 0x00}));                 // end at 4800
  // Colour 9 plays on track 1: note 73 from tick 2400 (frame 150) to 2506 (frame 161).
  EXPECT_EQ(chunks.tracks[1], (setup(1, 0) + varlen(2400 - 140) + Bytes{0x90, 0x49, 0x6E} + varlen(106) +
                               Bytes{0x80, 0x49, 0x00} + varlen(4800 - 2506) + Bytes{0xFF, 0x2F, 0x00}));
}

// Quantising to 720 ticks pulls the first notes (tick 900..1050) back to tick 720, before the end
// of track 8's set-up at 840, and the last merged frame (2160) past the end of the tracks (2130).
// A negative delta would wrap to a huge time and push the whole part hours later; the file carries
// delta 0 instead, and the end of track follows the last note.
TEST(MidiFile, NoNegativeDeltas) {
  DrawingBuilder builder(50);
  for (int frame = 0; frame <= 40; ++frame) builder.line(frame, 1);
  builder.mark(36, 0, 10, 8).mark(40, 30, 40, 16);
  sonarod::converter::ConversionOptions options;
  options.metre_mode = true;
  options.time_base = 120;
  options.numerator = 1;
  options.denominator_power = 4;  // 1/16: a bar and a beat are 30 ticks
  options.line_unit = sonarod::converter::LineUnit::Beat;
  options.quantize = 720;
  const Chunks chunks = convert(builder.drawing(), options);
  ASSERT_EQ(chunks.tracks.size(), 9u);
  EXPECT_EQ(chunks.tracks[8], (setup(8, 7) + Bytes{0x00, 0x97, 0x45, 0x6E} +                   // on at 720 → now
                               Bytes{0x84, 0x58, 0x87, 0x45, 0x00, 0x00, 0x97, 0x49, 0x6E} +  // 1440
                               Bytes{0x85, 0x50, 0x87, 0x49, 0x00} +                          // 2160
                               Bytes{0x00, 0xFF, 0x2F, 0x00}));
  // Track 0: 1/16 at 20, tempo 80000 µs at 900 (a sixteenth every 20 ms), end at 2130.
  EXPECT_EQ(chunks.tracks[0], (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  //
                                     0x14, 0xFF, 0x58, 0x04, 0x01, 0x04, 0x18, 0x08,  //
                                     0x86, 0x70, 0xFF, 0x51, 0x03, 0x01, 0x38, 0x80,  //
                                     0x89, 0x4E, 0xFF, 0x2F, 0x00}));
}

// Values a drawing file may hold but a MIDI file cannot: a program above 127 would be read as a
// status byte and garble the track, a tempo above three bytes would wrap to a fast one.
TEST(MidiFile, OutOfRangeValuesAreLimited) {
  const sonarod::converter::Drawing drawing = DrawingBuilder(400).line(0, 1).line(300, 1).program(3, 200).program(4, 127).drawing();
  sonarod::converter::ConversionOptions options;
  options.metre_mode = true;
  options.denominator_power = 4;
  options.numerator = 1;
  options.line_unit = sonarod::converter::LineUnit::Beat;  // one sixteenth in 6 s: 24000000 µs a quarter
  const Chunks chunks = convert(drawing, options);
  ASSERT_EQ(chunks.tracks.size(), 9u);
  // Set-up of track 3: delta 300 (two bytes), volume, delta, fine volume, delta, program change.
  EXPECT_EQ(chunks.tracks[3][10], 0xC2);
  EXPECT_EQ(chunks.tracks[3][11], 0x00) << "program 200 is written as 0";
  EXPECT_EQ(chunks.tracks[4][11], 127);
  // The tempo change at the first line (tick 960), then the end at 1200 (delta 240 = 81 70).
  const Bytes& tempo = chunks.tracks[0];
  ASSERT_GE(tempo.size(), 11u);
  EXPECT_EQ((Bytes(tempo.end() - 11, tempo.end())),
            (Bytes{0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x81, 0x70, 0xFF, 0x2F, 0x00}));
}

// A fast trill over the longest drawing needs far more than 100000 bytes in one track; it must be
// written whole, with its length in the chunk head.
TEST(MidiFile, LongTracksAreWrittenWhole) {
  DrawingBuilder builder(60001);
  for (int frame = 0; frame < 60000; ++frame) builder.mark(36, frame, frame, frame % 2 ? 1 : 9);
  const Chunks chunks = convert(builder.drawing(), sonarod::converter::ConversionOptions{});
  ASSERT_EQ(chunks.tracks.size(), 9u);
  // 59999 re-strikes (off and on, 8 bytes with their deltas), the first on, the last off.
  EXPECT_GT(chunks.tracks[1].size(), 59999u * 8);
  const Bytes end = {0xFF, 0x2F, 0x00};
  EXPECT_TRUE(std::equal(end.begin(), end.end(), chunks.tracks[1].end() - 3));
}

std::optional<Bytes> file_content(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(WriteMidi, WritesTheFileAndReplacesAnOldOne) {
  test_support::ScratchFolder folder;
  const std::string path = folder.file("out.mid");
  std::ofstream(path) << "an older, longer file that must be replaced completely";
  const sonarod::converter::Drawing drawing = DrawingBuilder(100).mark(36, 10, 19, 1).drawing();
  ASSERT_TRUE(sonarod::converter::write_midi(path, drawing, sonarod::converter::ConversionOptions{}));
  EXPECT_EQ(file_content(path), sonarod::converter::midi_file_bytes(drawing, sonarod::converter::ConversionOptions{}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file left";
}

TEST(WriteMidi, FailsWithoutLeavingAFile) {
  test_support::ScratchFolder folder;
  const sonarod::converter::Drawing drawing = DrawingBuilder(10).line(1, 1).line(5, 1).drawing();
  EXPECT_FALSE(sonarod::converter::write_midi(folder.file("no-such-folder/out.mid"), drawing, sonarod::converter::ConversionOptions{}));

  std::filesystem::create_directory(folder.file("locked"));
  std::filesystem::permissions(folder.file("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(folder.file("locked").c_str(), W_OK) != 0) {  // root may write anyway
    EXPECT_FALSE(sonarod::converter::write_midi(folder.file("locked/out.mid"), drawing, sonarod::converter::ConversionOptions{}));
    EXPECT_FALSE(std::filesystem::exists(folder.file("locked/out.mid")));
  }
  std::filesystem::permissions(folder.file("locked"), std::filesystem::perms::owner_all);

  sonarod::converter::ConversionOptions metre;
  metre.metre_mode = true;
  metre.rhythm_colour = 2;  // no line of this colour
  EXPECT_FALSE(sonarod::converter::write_midi(folder.file("out.mid"), drawing, metre));
  EXPECT_FALSE(std::filesystem::exists(folder.file("out.mid")));
}

}  // namespace
