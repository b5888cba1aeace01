#include "viewer/analysis/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/scratch_folder.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/analysis/model.h"

namespace sonarod::viewer {
namespace {

class Loudness : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_file_state();
    std::fill(std::begin(LoudnessTable), std::end(LoudnessTable), 0.0f);
  }
  void TearDown() override {
    reset_file_state();
    CacheFileName.clear();
    std::fill(std::begin(LoudnessTable), std::end(LoudnessTable), 0.0f);
  }
  std::string file_with(const std::string& text) {
    const std::string path = folder_.file("loudness.dat");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  test_support::ScratchFolder folder_;
};

// Lines "1.5", "2.5", ... one per note, with `count` lines.
std::string numbered_lines(int count, const char* line_end = "\n") {
  std::ostringstream text;
  for (int i = 0; i < count; ++i) text << (i + 1) * 0.5 << line_end;
  return text.str();
}

TEST_F(Loudness, DatFileGivesOneCorrectionPerNote) {
  struct Case {
    const char* story;
    std::string text;
    bool read;
    std::vector<std::pair<int, float>> expected;  // column, correction
  };
  const Case cases[] = {
      {"74 lines", numbered_lines(74), true, {{0, 0.0f}, {1, 0.0f}, {2, 0.5f}, {36, 17.5f}, {75, 37.0f}}},
      {"CR LF line ends", numbered_lines(74, "\r\n"), true, {{2, 0.5f}, {75, 37.0f}}},
      {"70 lines: the last four notes get 0", numbered_lines(70), true, {{71, 35.0f}, {72, 0.0f}, {75, 0.0f}}},
      {"an empty file", "", true, {{2, 0.0f}, {75, 0.0f}}},
      {"blank space, empty lines and text after the numbers",
       "\n\n  -3.25 B1 is quiet\n\t+2 C2\n\n1e1;comment\n", true, {{2, -3.25f}, {3, 2.0f}, {4, 10.0f}, {5, 0.0f}}},
      {"a comment line after the 74 numbers", numbered_lines(74) + "ISO 226 at 60 phon\n", true, {{75, 37.0f}}},
      {"text on line 5", "1\n2\n3\n4\nabc\n6\n", false, {}},
      {"a sign without a number", "1\n+-2\n", false, {}},
      {"not a number", "1\nnan\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    std::fill(std::begin(LoudnessTable), std::end(LoudnessTable), 9.0f);
    EXPECT_EQ(read_loudness_file(file_with(c.text)), c.read);
    if (!c.read) {
      EXPECT_EQ(LoudnessTable[2], 9.0f) << "a refused file leaves the table alone";
    }
    for (const auto& [column, correction] : c.expected) EXPECT_EQ(LoudnessTable[column], correction) << column;
  }
  EXPECT_FALSE(read_loudness_file(folder_.file("missing.dat")));
}

TEST_F(Loudness, NormalisingMakesTheLoudestNoteOfTheFileZero) {
  FrameCount = 3;
  for (int f = 0; f < 3; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) LevelMatrix[f][c] = -60.0f;
  }
  LevelMatrix[1][36] = 85.7f;
  LevelMatrix[3][36] = 200.0f;  // beyond the file: not looked at
  normalize_levels();
  EXPECT_EQ(LevelMatrix[1][36], 0.0f);
  EXPECT_FLOAT_EQ(LevelMatrix[0][2], -145.7f);
  EXPECT_EQ(LevelMatrix[2][0], -100.0f) << "columns 0 and 1 are not levels";
  EXPECT_EQ(LevelMatrix[3][36], 200.0f);
}

TEST_F(Loudness, TogglingTheCorrectionAlwaysStartsFromTheCache) {
  // A silent file: every level −60 before normalising, 0 after.
  FrameCount = 4;
  PlayState = 1;
  WavFileSize = 1000;
  for (int f = 0; f < 4; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) LevelMatrix[f][c] = 0.0f;
  }
  ASSERT_TRUE(write_cache(folder_.file("quiet.wav")));
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) LoudnessTable[c] = 0.1f * (c % 11) - 2.0f;
  const float largest = *std::max_element(LoudnessTable + 2, LoudnessTable + 76);

  refresh_levels(true);
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    EXPECT_FLOAT_EQ(LevelMatrix[2][c], LoudnessTable[c] - largest) << c;
  }
  refresh_levels(true);  // applied afresh, not twice
  EXPECT_FLOAT_EQ(LevelMatrix[2][13], LoudnessTable[13] - largest);
  refresh_levels(false);
  for (int f = 0; f < 4; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) ASSERT_EQ(LevelMatrix[f][c], 0.0f) << f << " " << c;
  }

  // With no file open nothing is reloaded.
  PlayState = 0;
  LevelMatrix[0][5] = -7.0f;
  refresh_levels(true);
  EXPECT_EQ(LevelMatrix[0][5], -7.0f);
}

}  // namespace
}  // namespace sonarod::viewer
