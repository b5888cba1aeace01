#include "common/drawing_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace sonarod::common {
namespace {

TEST(DrawingFormat, LayoutOfTheFile) {
  EXPECT_EQ(DrawingFirstRowOffset, 64);
  EXPECT_EQ(drawing_file_size(0), 64u);
  EXPECT_EQ(drawing_file_size(3), 64u + 3 * 76);
  EXPECT_EQ(drawing_file_size(MaxDrawingFrames), 64u + 76u * 60001);
  EXPECT_EQ(LastPenColumn - FirstPenColumn + 1, 74);
  EXPECT_EQ(midi_note_of_column(FirstPenColumn), 35);
  EXPECT_EQ(midi_note_of_column(LastPenColumn), 108);
}

TEST(DrawingFormat, ColourOfACodeDropsOnlyTheSelectionFlag) {
  struct Case {
    std::uint8_t code;
    std::uint8_t colour;
    bool is_colour;
  };
  for (const Case& c : {Case{0, 0, false}, Case{1, 1, true}, Case{16, 16, true}, Case{17, 17, false},
                        Case{0x20, 0, false}, Case{0x21, 1, true}, Case{0x30, 16, true},
                        Case{0x31, 17, false}, Case{0x41, 0x41, false}, Case{0xFF, 0xDF, false}}) {
    EXPECT_EQ(colour_of_code(c.code), c.colour) << int(c.code);
    EXPECT_EQ(is_colour_code(colour_of_code(c.code)), c.is_colour) << int(c.code);
  }
}

// The header bytes as the viewer has always written them when it keeps no metre: frame count
// little-endian, eleven zero words, programs at 48, velocities stored as 127 − velocity at 56.
TEST(DrawingFormat, HeaderBytesRoundTrip) {
  DrawingHeader header;
  header.frame_count = 0x01020304;
  header.programs = {0, 1, 2, 3, 4, 5, 6, 127};
  for (int channel = 0; channel < 8; ++channel) {
    header.stored_velocities[std::size_t(channel)] = stored_velocity(100 + channel);
  }
  std::vector<std::uint8_t> bytes(DrawingFirstRowOffset, 0xAA);
  encode_drawing_header(header, bytes.data());

  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[1], 0x03);
  EXPECT_EQ(bytes[2], 0x02);
  EXPECT_EQ(bytes[3], 0x01);
  for (int at = 4; at < DrawingHeaderBytes; ++at)
    EXPECT_EQ(bytes[std::size_t(at)], 0) << "reserved byte " << at;
  EXPECT_EQ(bytes[48], 0);
  EXPECT_EQ(bytes[55], 127);
  EXPECT_EQ(bytes[56], 27);  // velocity 100
  EXPECT_EQ(bytes[63], 20);  // velocity 107

  const DrawingHeader decoded = decode_drawing_header(bytes.data());
  EXPECT_EQ(decoded.frame_count, header.frame_count);
  EXPECT_EQ(decoded.programs, header.programs);
  EXPECT_EQ(decoded.stored_velocities, header.stored_velocities);
}

// The metre the lines were drawn for in the first reserved word; a byte out of its range reads as
// no metre kept, so a file of any program that wrote something else there keeps its defaults.
TEST(DrawingFormat, MetreInTheFirstReservedWord) {
  DrawingHeader header;
  header.frame_count = 10;
  header.metre = {6, 3, false, 5};
  std::vector<std::uint8_t> bytes(DrawingFirstRowOffset, 0xAA);
  encode_drawing_header(header, bytes.data());
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 8)), (std::vector<std::uint8_t>{6, 3, 0, 5}));
  for (int at = 8; at < DrawingHeaderBytes; ++at) EXPECT_EQ(bytes[std::size_t(at)], 0) << "reserved byte " << at;
  EXPECT_EQ(decode_drawing_header(bytes.data()).metre, header.metre);

  struct Case {
    std::array<std::uint8_t, 4> word;
    bool kept;
  };
  for (const Case& c : {Case{{4, 2, 1, 16}, true}, Case{{16, 0, 0, 1}, true}, Case{{0, 2, 0, 1}, false},
                        Case{{17, 2, 0, 1}, false}, Case{{4, 5, 0, 1}, false}, Case{{4, 2, 2, 1}, false},
                        Case{{4, 2, 0, 0}, false}, Case{{4, 2, 0, 17}, false}}) {
    std::copy(c.word.begin(), c.word.end(), bytes.begin() + 4);
    const DrawingMetre metre = decode_drawing_header(bytes.data()).metre;
    EXPECT_EQ(metre.kept(), c.kept) << int(c.word[0]) << " " << int(c.word[1]) << " " << int(c.word[2]) << " "
                                    << int(c.word[3]);
    if (c.kept) {
      EXPECT_EQ(metre, (DrawingMetre{c.word[0], c.word[1], c.word[2] == 1, c.word[3]}));
    }
  }
}

TEST(DrawingFormat, NegativeFrameCountAndVelocitiesOutsideTheRange) {
  std::vector<std::uint8_t> bytes(DrawingFirstRowOffset, 0);
  bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
  EXPECT_EQ(decode_drawing_header(bytes.data()).frame_count, -1);
  // Velocities are taken modulo 256 when stored: 128 gives 0xFF, −1 gives 128.
  EXPECT_EQ(stored_velocity(128), 0xFF);
  EXPECT_EQ(stored_velocity(-1), 128);
  EXPECT_EQ(stored_velocity(0), 127);
  EXPECT_EQ(stored_velocity(127), 0);
}

}  // namespace
}  // namespace sonarod::common
