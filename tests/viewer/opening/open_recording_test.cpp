/*
 * Opens files from a scratch folder through open_recording and looks at what it leaves: the
 * session, the level cache beside the recording and the messages shown. A recording opened for the
 * first time is analysed and cached, and the next opening takes its levels from the cache. A
 * refused or cancelled opening must leave the session with no file and write no cache, or a later
 * opening could take half-made levels.
 */
#include "viewer/opening/open_recording.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/editing/drawing_file.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

class OpenRecording : public ::testing::Test {
 protected:
  // A steady A4 of `frames` frames.
  std::string tone(const std::string& name, int frames) {
    const std::string path = folder_.file(name);
    // 882 samples go to one frame: 40 frames need 35,280 samples, and the first test expects a
    // frame_count of 40.
    test_support::write_wav(path, test_support::sine(440.0, 8000, frames * 882));
    return path;
  }

  OpeningSteps steps() {
    OpeningSteps s;
    s.set_ready = [this] {
      // Counted so that a failed opening can be shown never to have reached this step.
      ++ready_calls_;
      session.playback = PlaybackState::Ready;
    };
    return s;
  }

  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  // Bound to the object above, so it has to stay declared after owned_session_: members are
  // initialised in the order of their declaration.
  Session& session = *owned_session_;
  test_support::ScratchFolder folder_;
  test_support::MessageCapture messages_;
  int ready_calls_ = 0;
};

TEST_F(OpenRecording, AnalysesCachesAndLoadsTheDrawingThenTakesTheCacheTheNextTime) {
  const std::string song = tone("song.wav", 40);
  // A drawing made earlier on this recording: one line at frame 5.
  session.recording.frame_count = 40;
  session.drawing[5][0] = 3;
  session.recording.drawing_path = folder_.file("song.sdw");
  session.playback = PlaybackState::Ready;
  ASSERT_TRUE(save_drawing(session, {}));

  EXPECT_EQ(open_recording(session, song, {}, steps()), LevelsOutcome::Analysed);
  EXPECT_EQ(session.recording.frame_count, 40);
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(ready_calls_, 1);
  EXPECT_EQ(session.recording.cache_path, folder_.file("song.sac"));
  EXPECT_TRUE(fs::exists(folder_.file("song.sac")));
  EXPECT_EQ(session.recording.drawing_path, folder_.file("song.sdw"));
  EXPECT_EQ(session.drawing[5][0], 3) << "the drawing beside the recording is loaded";
  EXPECT_EQ(session.recording.levels[20][36], 0.0f) << "A4 is the loudest note, shown normalised";

  // Compared exactly after the second opening, so the cache must give back the very float the
  // analysis made.
  const float analysed = session.recording.levels[20][30];
  EXPECT_EQ(open_recording(session, song, {}, steps()), LevelsOutcome::FromCache);
  EXPECT_EQ(session.recording.levels[20][30], analysed);
  EXPECT_EQ(session.drawing[5][0], 3);
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(OpenRecording, ARefusedFileLeavesTheNoFileStateAndNoCache) {
  const std::string text = folder_.file("notes.wav");
  // The name ends in .wav, so the contents have to be the reason for the refusal.
  test_support::write_file(text, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
  session.drawing[3][0] = 1;

  EXPECT_EQ(open_recording(session, text, {}, steps()), LevelsOutcome::Refused);
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_EQ(session.recording.frame_count, 1);
  EXPECT_EQ(session.drawing[3][0], 0);
  EXPECT_EQ(ready_calls_, 0);
  EXPECT_FALSE(fs::exists(folder_.file("notes.sac")));
  EXPECT_EQ(messages_.texts().size(), 1u);
}

TEST_F(OpenRecording, ACancelledAnalysisWritesNoCacheAndLeavesTheNoFileState) {
  const std::string song = tone("long.wav", 3000);
  std::atomic<bool> cancel{true};  // Esc came before the first chunk of frames
  LevelsOptions options;
  // The options hold a pointer: the flag must outlive the calls, and changing it below reaches the
  // analysis without setting the option again.
  options.cancel = &cancel;

  EXPECT_EQ(open_recording(session, song, options, steps()), LevelsOutcome::Cancelled);
  EXPECT_FALSE(fs::exists(folder_.file("long.sac")));
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_EQ(session.recording.frame_count, 1);
  for (int f : {0, 100, 2999}) EXPECT_EQ(session.recording.levels[f][36], ResetLevel) << f;
  EXPECT_EQ(ready_calls_, 0);
  EXPECT_TRUE(messages_.texts().empty()) << "cancelling is not an error";

  // Cancelled half way: still nothing cached; the next open analyses in full.
  cancel = false;
  int texts = 0;
  options.progress = [&](const std::string&) {
    // Cancels from inside the run, at the third progress text, when part of the levels may already
    // be there.
    if (++texts == 3) cancel = true;
  };
  EXPECT_EQ(open_recording(session, song, options, steps()), LevelsOutcome::Cancelled);
  EXPECT_FALSE(fs::exists(folder_.file("long.sac")));
  cancel = false;
  options.progress = {};
  // Analysed and not FromCache: the two cancelled runs left nothing that could be taken for a
  // cache.
  EXPECT_EQ(open_recording(session, song, options, steps()), LevelsOutcome::Analysed);
  EXPECT_EQ(session.recording.frame_count, 3000);
}

}  // namespace
}  // namespace sonarod::viewer
