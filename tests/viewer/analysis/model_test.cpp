/*
 * Checks the arithmetic that ties note columns, graph rows, pixels, frames and positions together,
 * then the reset of the state held for an open file. The conversions are compared with fixed
 * values. The reset tests work on global variables that outlive each test, so they fill them, call
 * the reset and read them back, and a shared fixture resets them again afterwards.
 */
#include "viewer/analysis/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sonarod::viewer {
namespace {

TEST(NoteColumns, NameOctaveMidiNoteFrequencyAndRow) {
  struct Case {
    int column;
    const char* name;
    int octave;
    int midi;
    double hz;
    int row;
  };
  // The MIDI note is the column plus 33 and the row is 75 minus the column, so column 36 gives
  // note 69 on row 39.
  const Case cases[] = {
      {2, "B", 1, 35, 61.735, 73},   {3, "C", 2, 36, 65.406, 72}, {36, "A", 4, 69, 440.0, 39},
      {37, "A#", 4, 70, 466.164, 38}, {75, "C", 8, 108, 4186.009, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_STREQ(note_name_of_column(c.column), c.name);
    EXPECT_EQ(octave_of_column(c.column), c.octave);
    EXPECT_EQ(midi_note_of_column(c.column), c.midi);
    EXPECT_NEAR(nominal_frequency_of_column(c.column), c.hz, 0.001);
    EXPECT_EQ(graph_row_of_column(c.column), c.row);
    EXPECT_EQ(column_of_graph_row(c.row), c.column);
  }
}

TEST(Geometry, FramesOfPositionsAndPixels) {
  EXPECT_EQ(frame_of_position(19999), 999);
  EXPECT_EQ(frame_of_position(20000), 1000);
  EXPECT_EQ(position_of_frame(1000), 20000);
  // Rows of 6 pixels: lines 0..5 are C8 (column 75), line 443 is the last line of B1.
  EXPECT_EQ(column_of_pixel_line(0, 6), 75);
  EXPECT_EQ(column_of_pixel_line(5, 6), 75);
  EXPECT_EQ(column_of_pixel_line(6, 6), 74);
  EXPECT_EQ(column_of_pixel_line(74 * 6 - 1, 6), 2);
  // Pixel 9 at 4 pixels a frame lies in the third frame from frame 100: 100 + 9 / 4 = 102.
  EXPECT_EQ(frame_of_pixel_column(9, 100, 4), 102);
  EXPECT_EQ(colour_of_code(0x25), 5);
  // Low four bits of zero stand for colour 16, not 0.
  EXPECT_EQ(colour_of_code(0x10), 16);
}

class FileStateReset : public ::testing::Test {
 protected:
  void TearDown() override {
    // The hooks go first: they may capture a test's locals, already destroyed here, and the reset
    // below would call them.
    FileStateResetHooks = {};
    reset_file_state();
  }
};

TEST_F(FileStateReset, ClearsTheWholeCapacityAndKeepsTheSettings) {
  // A file of 50000 frames was open and drawn on, then replaced.
  FrameCount = 50000;
  PlayState = 1;
  FirstFrame = 4000;
  FramePixels = 4;
  LineWidth = 11;
  CacheFileName = "a.sac";
  DrawFileName = "a.sdw";
  ChannelProgram[3] = 40;
  ClickedNotes[36] = 1;
  LoudnessTable[10] = 2.5f;
  // Frame 60000 lies past FrameCount, so clearing only the 50000 frames in use would fail here.
  for (int f : {0, 999, 1000, 49999, 60000}) {
    LevelMatrix[f][0] = 1.0f;
    LevelMatrix[f][40] = -3.0f;
    DrawLayer[f][0] = 0x25;
    DrawLayer[f][75] = 3;
  }

  reset_file_state();

  EXPECT_EQ(FrameCount, 1);
  EXPECT_EQ(PlayState, 0);
  EXPECT_EQ(FirstFrame, 0);
  for (int f : {0, 999, 1000, 49999, 60000}) {
    SCOPED_TRACE(f);
    for (int c = 0; c < ColumnCount; ++c) {
      EXPECT_EQ(LevelMatrix[f][c], -100.0f);
      EXPECT_EQ(DrawLayer[f][c], 0);
    }
  }
  EXPECT_EQ(FramePixels, 4);
  EXPECT_EQ(LineWidth, 11);
  EXPECT_EQ(CacheFileName, "a.sac");
  EXPECT_EQ(DrawFileName, "a.sdw");
  EXPECT_EQ(ChannelProgram[3], 40);
  EXPECT_EQ(ClickedNotes[36], 1);
  EXPECT_EQ(LoudnessTable[10], 2.5f);
  // The reset keeps these settings, so they are put back by hand, or later tests would inherit
  // them.
  FramePixels = 1;
  LineWidth = 8;
  ChannelProgram[3] = 0;
  ClickedNotes[36] = 0;
  LoudnessTable[10] = 0.0f;
}

TEST_F(FileStateReset, StopsPlaybackBeforeAndUpdatesTheWindowAfterClearing) {
  std::vector<std::string> calls;
  FrameCount = 7;
  PlayState = 2;
  // Each hook records a value the reset changes, which shows on which side of the clearing it ran.
  FileStateResetHooks.stop = [&] { calls.push_back("stop with PlayState " + std::to_string(PlayState)); };
  FileStateResetHooks.after = [&] { calls.push_back("after with FrameCount " + std::to_string(FrameCount)); };
  reset_file_state();
  EXPECT_EQ(calls, (std::vector<std::string>{"stop with PlayState 2", "after with FrameCount 1"}));
}

}  // namespace
}  // namespace sonarod::viewer
