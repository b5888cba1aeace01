/*
 * Runs whole openings through OpeningWorkflow with parts that keep a log, and checks the order of
 * the steps and what the session holds afterwards. An opening asks about an unsaved drawing,
 * pauses playback, fetches the levels in the busy mode, and only after that opens the recording,
 * fails or closes. Parts, session notices and messages write into one log, so a test can compare
 * the order across them. A test steers the run through levels_, close_requested_ and the dialog's
 * answers, which have to be set before open() reaches them.
 */
#include "viewer/opening/opening_workflow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/editing/drawing_file.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

constexpr int Frames = 40;
constexpr int A4 = 36;

TEST(BusyModeTest, ListenersHearEachChangeOnceAndTheScopeEndsItEvenOnAnException) {
  BusyMode busy;
  std::vector<bool> heard;
  // Told before the busy mode begins and after it has ended: the recording is still the listener's.
  busy.add_listener([&](bool on) {
    heard.push_back(on);
    EXPECT_FALSE(busy.busy());
  });
  EXPECT_FALSE(busy.busy());
  {
    // The scope object ends the busy mode in its destructor, so the exception thrown in the block
    // further down ends it too.
    const BusyMode::Scope scope = busy.enter();
    EXPECT_TRUE(busy.busy());
  }
  EXPECT_FALSE(busy.busy());
  EXPECT_THROW(
      {
        const BusyMode::Scope scope = busy.enter();
        throw std::runtime_error("analysis failed");
      },
      std::runtime_error);
  EXPECT_FALSE(busy.busy());
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
}

// A timer that only says whether it runs.
class FlagTimer : public RecoveryTimer {
 public:
  void start() override { running = true; }
  void stop() override { running = false; }
  bool active() const override { return running; }
  bool running = false;
};

// The session's notices, into the test's log.
class NoticeLog : public SessionListener {
 public:
  // Keeps a reference, so the log must outlive this listener; the fixture declares it first.
  explicit NoticeLog(std::vector<std::string>& log) : log_(log) {}
  void session_changed(SessionChange change) override {
    log_.push_back(change == SessionChange::FileReset ? "notice reset" : "notice opened");
  }

 private:
  std::vector<std::string>& log_;
};

class Opening : public ::testing::Test {
 protected:
  Opening() {
    session.add_listener(&notices);
    parts.run_levels = [this](Recording& recording, const std::string& path) {
      log.push_back(busy.busy() ? "levels while busy" : "levels while not busy");
      LevelsOptions options;
      options.threads = 1;
      LevelsRun run{load_levels(recording, path, options), {}};
      // Runs after the real levels are in, so a test can spoil the recording or turn a good result
      // into a failure without needing a broken file.
      if (levels_) levels_(recording, run);
      return run;
    };
    parts.show_message = [this](const std::string& text) {
      // The prefix makes a message shown too early differ from the expected logs, which hold none
      // with "busy".
      log.push_back(std::string(busy.busy() ? "busy " : "") + "message " + text);
    };
    parts.pause_playback = [this] { log.push_back("pause"); };
    parts.show_unchanged = [this] { log.push_back("unchanged"); };
    // Read at the moment of the call, so a test can ask for closing while the levels step runs.
    parts.close_requested = [this] { return close_requested_; };
    parts.close = [this] { log.push_back("close"); };
    parts.opening_steps = [this](const std::string&) {
      log.push_back("steps");
      OpeningSteps steps;
      steps.set_ready = [this] { session.playback = PlaybackState::Ready; };
      return steps;
    };
    parts.opened = [this](const std::string& path) { log.push_back("opened " + fs::path(path).filename().string()); };
    parts.settled = [this] { log.push_back("settled"); };
  }

  std::string tone(const std::string& name) {
    const std::string path = folder_.file(name);
    test_support::write_wav(path, test_support::sine(440.0, 8000, Frames * 882));
    return path;
  }
  OpeningWorkflow& workflow() {
    // Made on the first call and kept, so a second opening meets whatever the first left in the
    // same workflow object.
    if (!workflow_) workflow_ = std::make_unique<OpeningWorkflow>(session, history, guard, busy, parts);
    return *workflow_;
  }
  int pen_cells() const {
    int count = 0;
    // Looks at the whole capacity, not just frame_count, so marks past the end of the recording
    // count too. Columns 0 and 1 are left out.
    for (int frame = 0; frame < FrameCapacity; ++frame) {
      for (int column = 2; column < ColumnCount; ++column) count += session.drawing[frame][column] != 0;
    }
    return count;
  }

  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
  DrawingHistory history{session};
  platform::ScriptedDialogs dialogs;
  DrawingHooks hooks;
  FlagTimer timer;
  // Members are made in the order of declaration and destroyed in reverse: the guard is given the
  // session, history, dialogs, hooks and timer, so these stand above it, as the log stands above
  // the notices.
  DrawingGuard guard{session, history, dialogs, hooks, timer};
  BusyMode busy;
  OpeningParts parts;
  std::vector<std::string> log;
  NoticeLog notices{log};
  // What the levels step does after the levels came, still in the busy mode.
  std::function<void(Recording&, LevelsRun&)> levels_;
  bool close_requested_ = false;
  test_support::ScratchFolder folder_;
  std::unique_ptr<OpeningWorkflow> workflow_;
};

TEST_F(Opening, TheLevelsComeInTheBusyModeAndTheRecordingOpensAfterIt) {
  const std::string song = tone("song.wav");
  levels_ = [](Recording&, LevelsRun& run) { run.messages.push_back("from the worker"); };
  EXPECT_EQ(workflow().open(song), OpeningEnd::Opened);
  EXPECT_FALSE(busy.busy());
  // The reset notice comes after the levels, so a failed opening can still stop without touching
  // the views. The worker's message is held back until the busy mode is over.
  EXPECT_EQ(log, (std::vector<std::string>{"pause", "levels while busy", "notice reset", "message from the worker",
                                           "steps", "notice opened", "opened song.wav", "settled"}));
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(session.recording.frame_count, Frames);
  EXPECT_EQ(session.recording.drawing_path, folder_.file("song.sdw"));
  EXPECT_FALSE(history.can_undo());
  EXPECT_FALSE(guard.modified());
}

// Whatever the levels step left in the recording it was given, a failed opening changes nothing:
// with no file open the window stays empty; with a file open, that recording, its drawing, its undo
// steps, its place and its loop stay as they were. Its messages come once the busy mode is over.
TEST_F(Opening, AFailedOpeningLeavesWhatWasOpenAsItWas) {
  const LevelsOutcome failures[] = {LevelsOutcome::Refused, LevelsOutcome::Cancelled, LevelsOutcome::CacheNotSaved};
  auto fail_to_open = [this](LevelsOutcome outcome) {
    log.clear();
    // The file itself is good: the outcome is forced after its levels were read, and the recording
    // handed to the step is then spoiled, so that any of it reaching the session would show.
    levels_ = [outcome](Recording& recording, LevelsRun& run) {
      run.outcome = outcome;
      run.messages = {"why"};
      recording.frame_count = 7;  // what a broken file may leave behind
      recording.levels[30][A4] = 99.0f;
    };
    EXPECT_EQ(workflow().open(tone("broken.wav")), OpeningEnd::Failed);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "levels while busy", "message why", "unchanged"}))
        << "no reset notice: the views keep what they show";
    levels_ = nullptr;
  };
  for (const LevelsOutcome outcome : failures) {
    SCOPED_TRACE("no file open, outcome " + std::to_string(int(outcome)));
    fail_to_open(outcome);
    EXPECT_EQ(session.playback, PlaybackState::NoFile);
    EXPECT_EQ(session.recording.frame_count, 1);
    EXPECT_EQ(session.recording.levels[30][A4], ResetLevel);
    EXPECT_EQ(pen_cells(), 0);
  }

  ASSERT_EQ(workflow().open(tone("good.wav")), OpeningEnd::Opened);
  // Goes through the history, so there is a step to undo and the guard takes the drawing for
  // modified; both must survive the failures.
  history.apply_as_one_step("mark", [this] { session.drawing[10][A4] = 5; });
  session.view.first_frame = 12;
  session.loop = {5, 30};
  const float level = session.recording.levels[30][A4];
  // The value left by the failing step must differ from the real level, or the comparison below
  // could not tell them apart.
  ASSERT_NE(level, 99.0f);
  for (const LevelsOutcome outcome : failures) {
    SCOPED_TRACE("a file open, outcome " + std::to_string(int(outcome)));
    // Set again in each round: the drawing is still modified after a failure, so the next opening
    // asks anew.
    dialogs.question_answers = {1};  // "保存しない": the opening goes on, and fails
    fail_to_open(outcome);
    EXPECT_EQ(session.playback, PlaybackState::Ready);
    EXPECT_EQ(session.recording.frame_count, Frames);
    EXPECT_EQ(session.recording.levels[30][A4], level);
    EXPECT_EQ(session.recording.drawing_path, folder_.file("good.sdw"));
    EXPECT_EQ(session.drawing[10][A4], 5);
    EXPECT_TRUE(history.can_undo());
    EXPECT_TRUE(guard.modified());
    EXPECT_EQ(session.view.first_frame, 12);
    EXPECT_EQ(session.loop, (PlaybackLoop{5, 30}));
  }
}

// A good recording after a failed one opens with its own levels, not the failed one's leftovers.
TEST_F(Opening, AFailedOpeningLeavesNothingForTheNextOne) {
  levels_ = [](Recording& recording, LevelsRun& run) {
    run.outcome = LevelsOutcome::Refused;
    recording.frame_count = 7;
    // Frame 43 lies past the 40 frames of good.wav, whose own levels would not cover a value left
    // there.
    recording.levels[Frames + 3][A4] = 99.0f;
  };
  EXPECT_EQ(workflow().open(tone("broken.wav")), OpeningEnd::Failed);
  levels_ = nullptr;
  EXPECT_EQ(workflow().open(tone("good.wav")), OpeningEnd::Opened);
  EXPECT_EQ(session.recording.frame_count, Frames);
  EXPECT_EQ(session.recording.levels[Frames + 3][A4], ResetLevel);
}

TEST_F(Opening, ClosingAskedForWhileTheLevelsCameClosesInsteadOfOpening) {
  // Closing wins over both a good and a cancelled result: neither may go on to the opening steps.
  for (const LevelsOutcome outcome : {LevelsOutcome::Analysed, LevelsOutcome::Cancelled}) {
    log.clear();
    close_requested_ = false;
    levels_ = [this, outcome](Recording&, LevelsRun& run) {
      run.outcome = outcome;
      close_requested_ = true;  // the close box, while the worker ran
    };
    EXPECT_EQ(workflow().open(tone("song.wav")), OpeningEnd::Closed) << int(outcome);
    EXPECT_EQ(log.back(), "close") << int(outcome);
    EXPECT_EQ(std::count(log.begin(), log.end(), "opened song.wav"), 0) << int(outcome);
    EXPECT_EQ(std::count(log.begin(), log.end(), "steps"), 0) << int(outcome);
  }
}

// The open drawing has an unsaved change: "キャンセル" keeps everything, "保存しない" opens.
TEST_F(Opening, AnUnsavedDrawingIsAskedForFirst) {
  EXPECT_EQ(workflow().open(tone("first.wav")), OpeningEnd::Opened);
  history.apply_as_one_step("mark", [this] { session.drawing[10][A4] = 5; });
  ASSERT_TRUE(guard.modified());
  log.clear();

  dialogs.question_answers = {2};
  EXPECT_EQ(workflow().open(tone("second.wav")), OpeningEnd::Kept);
  // Not even the pause is logged: the question comes before the other steps.
  EXPECT_TRUE(log.empty()) << "nothing of the opening ran";
  EXPECT_EQ(session.drawing[10][A4], 5);
  EXPECT_EQ(session.recording.drawing_path, folder_.file("first.sdw"));
  EXPECT_TRUE(history.can_undo());

  dialogs.question_answers = {1};
  EXPECT_EQ(workflow().open(tone("second.wav")), OpeningEnd::Opened);
  // One question for each try at second.wav; opening first.wav with nothing drawn asked none.
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(session.drawing[10][A4], 0);
  EXPECT_EQ(session.recording.drawing_path, folder_.file("second.sdw"));
  EXPECT_FALSE(history.can_undo());
  EXPECT_FALSE(fs::exists(folder_.file("first.sdw"))) << "not saved";
}

}  // namespace
}  // namespace sonarod::viewer
