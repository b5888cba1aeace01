/*
 * Checks how stored drawing bytes become a Drawing and what the converter then derives from it:
 * the metre options, the track of a cell and the number of rhythm lines. DrawingBuilder produces
 * the input, either as bytes for parse_drawing, as a file for read_drawing or directly as a
 * Drawing. Where bytes are malformed on purpose, they are edited after building, so the rest of
 * the drawing stays well formed. The expected sizes rest on 64 bytes before the rows and 76 bytes
 * a row.
 */
#include <gtest/gtest.h>

#include "converter/core/drawing.h"
#include "converter/core/options.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;

// Overwrites the first four bytes with the count, lowest byte first: 60002 (0xEA62) becomes 62 EA
// 00 00. The vector is taken by value, so the caller's bytes stay as they were; it must hold at
// least four bytes.
std::vector<std::uint8_t> with_frame_count(std::vector<std::uint8_t> bytes, std::int32_t frames) {
  // Converting to unsigned first makes the shifts well defined for negative counts: -1 becomes
  // 0xFFFFFFFF and is stored as four FF bytes.
  const auto n = std::uint32_t(frames);
  for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = std::uint8_t(n >> (8 * i));
  return bytes;
}

struct ReadCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  bool readable;
};

TEST(ReadDrawing, AcceptsOnlyCompleteFilesWithAPlausibleFrameCount) {
  const std::vector<std::uint8_t> two_frames = DrawingBuilder(2).line(1, 3).file_bytes();
  std::vector<std::uint8_t> with_tail = two_frames;
  with_tail.push_back(0x55);
  // Two frames take 64 + 2 × 76 = 216 bytes. The cuts at 40 and 63 end before the first row, and
  // the cut at 215 lacks one byte of the last. The 60002-frame case has its full length, so only
  // the limit on the count can refuse it; 60001 frames must still pass.
  const std::vector<ReadCase> cases = {
      {"two complete rows", two_frames, true},
      {"bytes after the last row are not read", with_tail, true},
      {"empty file", {}, false},
      {"header cut short", std::vector<std::uint8_t>(two_frames.begin(), two_frames.begin() + 40), false},
      {"instrument block cut short", std::vector<std::uint8_t>(two_frames.begin(), two_frames.begin() + 63), false},
      {"second row cut short", std::vector<std::uint8_t>(two_frames.begin(), two_frames.end() - 1), false},
      {"no frames", with_frame_count(two_frames, 0), false},
      {"negative frame count", with_frame_count(two_frames, -1), false},
      {"absurd frame count, file far too short", with_frame_count(two_frames, 0x7FFFFFFF), false},
      {"one frame more than a drawing holds", with_frame_count(std::vector<std::uint8_t>(64 + 76 * 60002), 60002), false},
      {"the largest drawing", with_frame_count(std::vector<std::uint8_t>(64 + 76 * 60001), 60001), true},
  };
  test_support::ScratchFolder folder;
  for (const ReadCase& c : cases) {
    // The cases share one file name, so each write has to replace the former content completely:
    // the empty case comes right after a 217-byte one.
    const std::string path = folder.file("case.sdw");
    DrawingBuilder::write_bytes(path, c.bytes);
    sonarod::converter::Drawing drawing;
    EXPECT_EQ(sonarod::converter::read_drawing(path, drawing), c.readable) << c.what;
    // The same bytes must get the same verdict from memory as from disk. For the empty case data()
    // may be null, so the size has to be checked before a byte is read.
    sonarod::converter::Drawing parsed;
    EXPECT_EQ(sonarod::converter::parse_drawing(c.bytes.data(), c.bytes.size(), parsed), c.readable) << c.what;
  }
  sonarod::converter::Drawing drawing;
  EXPECT_FALSE(sonarod::converter::read_drawing(folder.file("missing.sdw"), drawing));
  EXPECT_FALSE(sonarod::converter::read_drawing(folder.path().string(), drawing)) << "a folder is not a drawing";
}

TEST(ReadDrawing, TakesFrameCountProgramsAndRows) {
  test_support::ScratchFolder folder;
  // Programs are numbered from 1 here but stored from index 0. A mark includes its last frame:
  // frames 0 to 1 fill rows 0 and 1 of column 75 and leave row 2 empty.
  DrawingBuilder(3).program(1, 41).program(8, 127).line(2, 16).mark(75, 0, 1, 9).write(folder.file("a.sdw"));
  sonarod::converter::Drawing drawing;
  ASSERT_TRUE(sonarod::converter::read_drawing(folder.file("a.sdw"), drawing));
  EXPECT_EQ(drawing.frame_count, 3);
  EXPECT_EQ(drawing.programs[0], 41);
  EXPECT_EQ(drawing.programs[7], 127);
  ASSERT_EQ(drawing.rows.size(), 3u);
  EXPECT_EQ(drawing.rows[2][0], 16);
  EXPECT_EQ(drawing.rows[1][75], 9);
  EXPECT_EQ(drawing.rows[2][75], 0);
}

// The metre a drawing keeps for its lines becomes the conversion's metre mode, signature, line
// unit and rhythm colour; the other choices stay; a drawing that keeps none changes nothing.
TEST(ReadDrawing, TheKeptMetreIsTheConversionsStartChoice) {
  std::vector<std::uint8_t> bytes = DrawingBuilder(4).line(1, 6).line(3, 6).file_bytes();
  sonarod::converter::Drawing drawing;
  ASSERT_TRUE(sonarod::converter::parse_drawing(bytes.data(), bytes.size(), drawing));
  EXPECT_FALSE(drawing.metre.kept());
  sonarod::converter::ConversionOptions chosen;
  chosen.time_base = 960;
  chosen.quantize = 120;
  EXPECT_EQ(sonarod::converter::with_drawing_metre(chosen, drawing.metre), chosen);

  // Bytes 4 to 7 hold the kept metre. The 3 is a power of two, giving the denominator 2^3 = 8.
  bytes[4] = 6, bytes[5] = 3, bytes[6] = 0, bytes[7] = 6;
  ASSERT_TRUE(sonarod::converter::parse_drawing(bytes.data(), bytes.size(), drawing));
  const sonarod::converter::ConversionOptions options = sonarod::converter::with_drawing_metre(chosen, drawing.metre);
  EXPECT_TRUE(options.metre_mode);
  EXPECT_EQ(options.numerator, 6);
  EXPECT_EQ(options.denominator(), 8);
  EXPECT_EQ(options.line_unit, sonarod::converter::LineUnit::Beat);
  EXPECT_EQ(options.rhythm_colour, 6);
  EXPECT_EQ(options.time_base, 960);
  EXPECT_EQ(options.quantize, 120);
  // Both lines, at frames 1 and 3, have colour 6, so they count only once the kept rhythm colour
  // has been taken over.
  EXPECT_EQ(sonarod::converter::count_rhythm_lines(drawing, options), 2);
}

// A pen cell the viewer never writes (no colour 1..16 once the selection flag is cleared) belongs
// to no track and would otherwise name a channel that does not exist; it is read as empty. A
// selected cell keeps its colour. Line cells stay as stored: they are compared exactly.
TEST(ReadDrawing, PenCellsWithoutAColourAreEmpty) {
  // Pairs of stored and expected value. Only the flag 0x20 is set aside for the range check: 48 is
  // 16 plus the flag and stays 48, 49 would be 17 and becomes 0. In 0x41 a higher bit remains, so
  // it is emptied too.
  const std::vector<std::pair<std::uint8_t, std::uint8_t>> cells = {
      {0, 0}, {1, 1}, {16, 16}, {17, 0}, {32, 0}, {33, 33}, {48, 48}, {49, 0}, {0x41, 0}, {0xC1, 0}, {0xFF, 0}};
  DrawingBuilder builder(int(cells.size()));
  // One frame per pair, so row i holds pair i; the line cell 0xFF in the same row shows that
  // column 0 escapes the clean-up.
  for (std::size_t i = 0; i < cells.size(); ++i) builder.mark(36, int(i), int(i), cells[i].first).line(int(i), 0xFF);
  const std::vector<std::uint8_t> bytes = builder.file_bytes();
  sonarod::converter::Drawing drawing;
  ASSERT_TRUE(sonarod::converter::parse_drawing(bytes.data(), bytes.size(), drawing));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(drawing.rows[i][36], cells[i].second) << "stored " << int(cells[i].first);
    EXPECT_EQ(drawing.rows[i][0], 0xFF);
  }
}

// Colours 1 to 8 and 9 to 16 map onto tracks 1 to 8, so 9 shares track 1 and 16 shares track 8.
// The selection flag is ignored, and a cell without a colour gives 0, which is no track.
TEST(TrackOfCell, ColourPairsShareATrack) {
  EXPECT_EQ(sonarod::converter::track_of_cell(1), 1);
  EXPECT_EQ(sonarod::converter::track_of_cell(9), 1);
  EXPECT_EQ(sonarod::converter::track_of_cell(8), 8);
  EXPECT_EQ(sonarod::converter::track_of_cell(16), 8);
  EXPECT_EQ(sonarod::converter::track_of_cell(2 | 0x20), 2);
  EXPECT_EQ(sonarod::converter::track_of_cell(0), 0);
  EXPECT_EQ(sonarod::converter::track_of_cell(0x20), 0);
}

// The window refuses the metre mode with fewer than two rhythm lines; lines of the tempo colour
// count only when tempo changes are on.
TEST(RhythmLines, TempoLinesCountOnlyWithTempoChanges) {
  // The line at frame 25 has colour 33, colour 1 with the selection flag; line cells are compared
  // exactly, so it is never counted below.
  const sonarod::converter::Drawing drawing = DrawingBuilder(30).line(10, 1).line(20, 3).line(25, 33).drawing();
  struct Case {
    bool tempo_changes;
    std::uint8_t tempo_colour;
    int lines;
  };
  // With tempo colour 3 the line at frame 20 joins the one at frame 10. No line has colour 5, and
  // a tempo colour equal to the rhythm colour must not count the same line twice.
  for (const Case& c : {Case{false, 3, 1}, Case{true, 3, 2}, Case{true, 5, 1}, Case{true, 1, 1}}) {
    sonarod::converter::ConversionOptions options;
    options.metre_mode = true;
    options.rhythm_colour = 1;
    options.tempo_changes = c.tempo_changes;
    options.tempo_colour = c.tempo_colour;
    EXPECT_EQ(sonarod::converter::count_rhythm_lines(drawing, options), c.lines)
        << "tempo changes " << c.tempo_changes << ", tempo colour " << int(c.tempo_colour);
  }
}

}  // namespace
