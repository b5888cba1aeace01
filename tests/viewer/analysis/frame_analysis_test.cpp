#include "viewer/analysis/frame_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/analysis/filter_bank.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

class FrameAnalysis : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  void SetUp() override { session.reset_file_state(); }
  void TearDown() override { session.reset_file_state(); }

  std::string wav(const std::vector<std::int16_t>& samples, int rate = 44100) {
    const std::string path = folder_.file("take.wav");
    test_support::write_wav(path, samples, rate);
    return path;
  }

  test_support::ScratchFolder folder_;
};

// Rows already analysed: the first row whose first note cell still holds the reset value.
int analysed_rows(const Session& session) {
  int row = 0;
  while (row < FrameCapacity && session.recording.levels[row][FirstNoteColumn] != ResetLevel) ++row;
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
      {1000,
       {{"0 %", 0},
        {"10 %", 100},
        {"20 %", 200},
        {"30 %", 300},
        {"40 %", 400},
        {"50 %", 500},
        {"60 %", 600},
        {"70 %", 700},
        {"80 %", 800},
        {"90 %", 900}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    const std::string path = wav(std::vector<std::int16_t>(static_cast<std::size_t>(c.frames) * 882));
    std::vector<std::string> expected_texts;
    for (const auto& [text, frame] : c.texts_at_frames) expected_texts.push_back(text);

    // The fast analysis announces the same texts in the same order (a chunk of frames at a time).
    session.reset_file_state();
    std::vector<std::string> texts;
    ASSERT_TRUE(analyze_wav(
        path, session.recording, [&](const std::string& text) { texts.push_back(text); }, 2));
    EXPECT_EQ(session.recording.frame_count, c.frames);
    EXPECT_EQ(texts, expected_texts);

    // The plain analysis announces each text as its frame begins.
    if (c.frames > 100) continue;
    session.reset_file_state();
    std::vector<std::pair<std::string, int>> seen;
    ASSERT_TRUE(analyze_wav_plain(path, session.recording, [&](const std::string& text) {
      seen.emplace_back(text, analysed_rows(session));
    }));
    EXPECT_EQ(seen, c.texts_at_frames);
  }
}

TEST_F(FrameAnalysis, SilenceIsTheFloorInTheFilesRowsOnly) {
  ASSERT_TRUE(analyze_wav(wav(std::vector<std::int16_t>(30 * 882)), session.recording));
  ASSERT_EQ(session.recording.frame_count, 30);
  for (int f = 0; f < 31; ++f) {
    for (int c = 0; c < ColumnCount; ++c) {
      const bool note_cell = f < 30 && c >= FirstNoteColumn;
      ASSERT_EQ(session.recording.levels[f][c], note_cell ? -60.0f : -100.0f) << f << " " << c;
    }
  }
}

TEST_F(FrameAnalysis, AToneIsMeasuredAtItsNoteFromTheFirstSampleOn) {
  // 441 Hz, amplitude 10000, from the very first sample, for 2 s (100 frames).
  ASSERT_TRUE(analyze_wav(wav(test_support::sine(441.0, 10000, 100 * 882)), session.recording));
  for (int f = 30; f < 70; ++f) {
    EXPECT_NEAR(session.recording.levels[f][36], 75.4, 0.05) << f;
    for (int c : {24, 35, 37, 48})
      EXPECT_LT(session.recording.levels[f][c], session.recording.levels[f][36] - 20) << f << " " << c;
  }
  // Frame 0 is centred on the first sample: half of A4's window already hears the tone.
  EXPECT_GT(session.recording.levels[0][36], 60.0f);
  EXPECT_LT(session.recording.levels[0][36], session.recording.levels[40][36] - 3.0f);
}

TEST_F(FrameAnalysis, A22050HzFileIsMeasuredOnTheSameTimeBase) {
  // Each sample followed by a zero halves the tone's amplitude at 441 Hz: 6 dB less.
  ASSERT_TRUE(analyze_wav(wav(test_support::sine(441.0, 10000, 50 * 441, 22050), 22050), session.recording));
  ASSERT_EQ(session.recording.frame_count, 50);
  EXPECT_NEAR(session.recording.levels[25][36], 75.4 - 6.02, 0.1);
}

TEST_F(FrameAnalysis, ARefusedFileLeavesTheMatrixUntouched) {
  test_support::MessageCapture messages;
  const std::string path = folder_.file("take.wav");
  test_support::write_file(path, tools::make_wav_image(std::vector<std::int16_t>(2000), 48000, 1));
  EXPECT_FALSE(analyze_wav(path, session.recording));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"サポート外のファイルです"});
  EXPECT_EQ(session.recording.levels[0][36], ResetLevel);
  EXPECT_EQ(session.recording.frame_count, 1);
}

}  // namespace
}  // namespace sonarod::viewer
