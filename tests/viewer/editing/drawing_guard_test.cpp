#include "viewer/editing/drawing_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/editing/drawing_fixture.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

constexpr int Frames = 100;
constexpr int A4 = 36;

// A timer that counts its starts and says whether it runs.
class CountingTimer : public RecoveryTimer {
 public:
  void start() override {
    running = true;
    ++starts;
  }
  void stop() override { running = false; }
  bool active() const override { return running; }
  bool running = false;
  int starts = 0;
};

class Guard : public drawing_test::DrawingModel {
 protected:
  void SetUp() override {
    open_file_of(Frames);
    const std::string recording = folder.file("song.wav");
    std::ofstream(recording, std::ios::binary) << std::string(5000, 'r');
    session.recording.drawing_path = folder.file("song.sdw");
    history.set_listener([this] { guard.history_changed(); });
    guard.recording_opened(recording);
  }
  void mark(int frame) {
    history.apply_as_one_step("mark", [&] { session.drawing[frame][A4] = 4; });
  }
  std::string recovery() const { return recovery_path(session.recording.drawing_path); }
  void write_recovery_now() {
    guard.write_recovery_file();
    guard.writer().wait_until_idle();
  }

  test_support::ScratchFolder folder;
  DrawingHistory history{session};
  platform::ScriptedDialogs dialogs;
  CountingTimer timer;
  DrawingGuard guard{session, history, dialogs, hooks, timer};
};

// The timer starts at the first unsaved change and is not restarted by later ones; once the
// drawing is back to the saved one the timer stops and the recovery file goes.
TEST_F(Guard, TheRecoveryFileFollowsTheUnsavedChanges) {
  write_recovery_now();
  EXPECT_FALSE(fs::exists(recovery())) << "nothing unsaved, nothing written";
  mark(10);
  mark(20);
  EXPECT_TRUE(guard.modified());
  EXPECT_TRUE(timer.running);
  EXPECT_EQ(timer.starts, 1);
  write_recovery_now();
  ASSERT_TRUE(fs::exists(recovery()));
  history.undo();
  EXPECT_TRUE(fs::exists(recovery())) << "one change is still unsaved";
  history.undo();
  guard.writer().wait_until_idle();
  EXPECT_FALSE(guard.modified());
  EXPECT_FALSE(timer.running);
  EXPECT_FALSE(fs::exists(recovery()));
}

// Each answer of the unsaved-changes question does what it says; without unsaved changes, or
// without a recording, nothing is asked.
TEST_F(Guard, TheQuestionBeforeTheDrawingIsThrownAway) {
  EXPECT_TRUE(guard.may_discard());
  EXPECT_TRUE(dialogs.questions.empty());
  struct Case {
    int answer;
    bool may_discard;
    bool saved;
    bool recovery_kept;
  };
  for (const Case c : {Case{2, false, false, true}, Case{1, true, false, false}, Case{0, true, true, false}}) {
    fs::remove(session.recording.drawing_path);
    mark(30 + c.answer);
    write_recovery_now();
    dialogs.questions.clear();
    dialogs.question_answers = {c.answer};
    EXPECT_EQ(guard.may_discard(), c.may_discard) << c.answer;
    guard.writer().wait_until_idle();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text, session.recording.drawing_path + "  の変更は保存されていません. 保存しますか?");
    EXPECT_EQ(fs::exists(session.recording.drawing_path), c.saved) << c.answer;
    EXPECT_EQ(fs::exists(recovery()), c.recovery_kept) << c.answer;
    EXPECT_EQ(guard.modified(), !c.saved) << c.answer;
  }
  session.playback = PlaybackState::NoFile;
  dialogs.questions.clear();
  EXPECT_TRUE(guard.may_discard()) << "no recording: nothing to keep";
  EXPECT_TRUE(dialogs.questions.empty());
}

// Closing with nobody to answer: the unsaved drawing is complete in the recovery file on return,
// and the next opening of the recording offers it; restoring is one step.
TEST_F(Guard, AnUnattendedCloseKeepsTheDrawingForTheNextOpening) {
  mark(50);
  guard.keep_in_recovery_file();
  EXPECT_FALSE(timer.running);
  ASSERT_TRUE(fs::exists(recovery()));

  guard.forget_recording();
  session.reset_file_state();
  history.clear();
  open_file_of(Frames);
  guard.recording_opened(folder.file("song.wav"));
  dialogs.question_answers = {0};
  guard.offer_recovery();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].buttons, (std::vector<std::string>{"復元する", "破棄する"}));
  EXPECT_EQ(session.drawing[50][A4], 4);
  EXPECT_EQ(history.undo_steps(), 1u);
  EXPECT_TRUE(guard.modified());
  history.undo();
  EXPECT_EQ(session.drawing[50][A4], 0);
}

}  // namespace
}  // namespace sonarod::viewer
