#include "viewer/analysis/frame_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/model.h"

namespace sonarod::viewer {
namespace {

class FrameAnalysis : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { make_filter_tables(); }
  void SetUp() override { reset_file_state(); }
  void TearDown() override { reset_file_state(); }

  std::string wav(const std::vector<std::int16_t>& samples, int rate = 44100) {
    const std::string path = folder_.file("take.wav");
    test_support::write_wav(path, samples, rate);
    return path;
  }

  test_support::ScratchFolder folder_;
};

// Rows already analysed: the first row whose first note cell still holds the reset value.
int analysed_rows() {
  int row = 0;
  while (row < FrameCapacity && LevelMatrix[row][FirstNoteColumn] != ResetLevel) ++row;
  return row;
}

TEST_F(FrameAnalysis, ProgressTextsComeOncePerTenPerCentInOrder) {
  struct Case {
    int frames;
    std::vector<std::pair<std::string, int>> texts_at_frames;
  };
  const Case cases[] = {
      {0, {}},
      {3, {{"0 %", 0}, {"10 %", 1}, {"20 %", 2}}},  // one step per frame at most
      {7, {{"0 %", 0}, {"10 %", 1}, {"20 %", 2}, {"30 %", 3}, {"40 %", 4}, {"50 %", 5}, {"60 %", 6}}},
      {1000, {{"0 %", 0}, {"10 %", 100}, {"20 %", 200}, {"30 %", 300}, {"40 %", 400}, {"50 %", 500},
              {"60 %", 600}, {"70 %", 700}, {"80 %", 800}, {"90 %", 900}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    const std::string path = wav(std::vector<std::int16_t>(static_cast<std::size_t>(c.frames) * 882));
    std::vector<std::string> expected_texts;
    for (const auto& [text, frame] : c.texts_at_frames) expected_texts.push_back(text);

    // The fast analysis announces the same texts in the same order (a chunk of frames at a time).
    reset_file_state();
    std::vector<std::string> texts;
    ASSERT_TRUE(analyze_wav(path, [&](const std::string& text) { texts.push_back(text); }, 2));
    EXPECT_EQ(FrameCount, c.frames);
    EXPECT_EQ(texts, expected_texts);

    // The plain analysis announces each text as its frame begins.
    if (c.frames > 100) continue;
    reset_file_state();
    std::vector<std::pair<std::string, int>> seen;
    ASSERT_TRUE(analyze_wav_plain(path, [&](const std::string& text) { seen.emplace_back(text, analysed_rows()); }));
    EXPECT_EQ(seen, c.texts_at_frames);
  }
}

TEST_F(FrameAnalysis, SilenceIsTheFloorInTheFilesRowsOnly) {
  ASSERT_TRUE(analyze_wav(wav(std::vector<std::int16_t>(30 * 882))));
  ASSERT_EQ(FrameCount, 30);
  for (int f = 0; f < 31; ++f) {
    for (int c = 0; c < ColumnCount; ++c) {
      const bool note_cell = f < 30 && c >= FirstNoteColumn;
      ASSERT_EQ(LevelMatrix[f][c], note_cell ? -60.0f : -100.0f) << f << " " << c;
    }
  }
}

TEST_F(FrameAnalysis, AToneIsMeasuredAtItsNoteFromTheFirstSampleOn) {
  // 441 Hz, amplitude 10000, from the very first sample, for 2 s (100 frames).
  ASSERT_TRUE(analyze_wav(wav(test_support::sine(441.0, 10000, 100 * 882))));
  for (int f = 30; f < 70; ++f) {
    EXPECT_NEAR(LevelMatrix[f][36], 75.4, 0.05) << f;
    for (int c : {24, 35, 37, 48}) EXPECT_LT(LevelMatrix[f][c], LevelMatrix[f][36] - 20) << f << " " << c;
  }
  // Frame 0 is centred on the first sample: half of A4's window already hears the tone.
  EXPECT_GT(LevelMatrix[0][36], 60.0f);
  EXPECT_LT(LevelMatrix[0][36], LevelMatrix[40][36] - 3.0f);
}

TEST_F(FrameAnalysis, A22050HzFileIsMeasuredOnTheSameTimeBase) {
  // Each sample followed by a zero halves the tone's amplitude at 441 Hz: 6 dB less.
  ASSERT_TRUE(analyze_wav(wav(test_support::sine(441.0, 10000, 50 * 441, 22050), 22050)));
  ASSERT_EQ(FrameCount, 50);
  EXPECT_NEAR(LevelMatrix[25][36], 75.4 - 6.02, 0.1);
}

TEST_F(FrameAnalysis, ARefusedFileLeavesTheMatrixUntouched) {
  test_support::MessageCapture messages;
  const std::string path = folder_.file("take.wav");
  test_support::write_file(path, assets::make_wav_image(std::vector<std::int16_t>(2000), 48000, 1));
  EXPECT_FALSE(analyze_wav(path));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"サポート外のファイルです"});
  EXPECT_EQ(LevelMatrix[0][36], ResetLevel);
  EXPECT_EQ(FrameCount, 1);
}

}  // namespace
}  // namespace sonarod::viewer
