// While a recording is analysed the window is busy: the graph takes no mouse, and no command
// reaches the drawing or its history. The analysis is a stand-in the test holds: it brings the
// real levels (so the frame count is written, as a running analysis writes it), tells the window's
// thread, and ends only when the test lets it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/graph_view.h"
#include "viewer/ui/main_window.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

constexpr int A4 = 36;
// Only a guard against a hang: the test never waits this long when it works.
constexpr auto HangGuard = std::chrono::seconds(60);

// What the window showed and did while the analysis was held.
struct SeenWhileBusy {
  bool menu_enabled = true;
  bool tool_window_enabled = true;
  std::size_t undo_steps = 0;
  bool gesture_open = false;
  int pen_cells = 0;
};

class BusyOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_program_folder(program_.path());
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 1024;
    environment.clock = &clock_;
    environment.audio_outputs = platform::AudioOutputFactory{};
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<platform::MidiOut>(); };
    environment.load_levels = [this](Recording& recording, const std::string& path, const LevelsOptions& options) {
      const LevelsOutcome outcome = load_levels(recording, path, options);
      // On the worker: the window's thread acts while this one is still held.
      QMetaObject::invokeMethod(window_.get(), [this] { act_while_busy(); }, Qt::QueuedConnection);
      if (released_.wait_for(HangGuard) != std::future_status::ready) ADD_FAILURE() << "never released";
      return outcome;
    };
    window_ = std::make_unique<MainWindow>(session, environment);
  }
  void TearDown() override {
    window_.reset();
    platform::set_program_folder({});
  }

  QPoint at(int frame, int column) const {
    return {(frame - session.view.first_frame) * session.view.frame_pixels,
            (75 - column) * session.view.row_height_px + session.view.row_height_px / 2};
  }
  int pen_cells() const {
    int count = 0;
    for (int frame = 0; frame < session.recording.frame_count; ++frame) {
      for (int column = 2; column < ColumnCount; ++column) count += session.drawing[frame][column] != 0;
    }
    return count;
  }

  // Runs on the window's thread inside the opening: a pen stroke, a press held over the
  // Edit menu's undo, then the analysis may end.
  void act_while_busy() {
    QWidget* graph = &window_->graph_view();
    QTest::mousePress(graph, Qt::LeftButton, {}, at(10, A4));
    QTest::mouseMove(graph, at(40, A4));
    QTest::mouseRelease(graph, Qt::LeftButton, {}, at(40, A4));
    QTest::mousePress(graph, Qt::LeftButton, {}, at(60, A4 + 3));  // no release: a gesture left open
    window_->undo_action()->trigger();
    seen_.menu_enabled = window_->menuBar()->isEnabled();
    seen_.tool_window_enabled = window_->drawing_tool()->isEnabled();
    seen_.undo_steps = window_->history().undo_steps();
    seen_.gesture_open = window_->history().gesture_open();
    seen_.pen_cells = pen_cells();
    QTest::mouseRelease(graph, Qt::LeftButton, {}, at(60, A4 + 3));
    acted_ = true;
    release_.set_value();
  }

  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  platform::ScriptedDialogs dialogs_;
  platform::ManualClock clock_;
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  SeenWhileBusy seen_;
  bool acted_ = false;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(BusyOpening, TheGraphsMouseChangesNothingWhileTheRecordingIsAnalysed) {
  window_->drawing_tool()->pen_draw_button()->click();
  const std::string path = recordings_.file("song.wav");
  test_support::write_wav(path, test_support::sine(440.0, 8000, 300 * 882));
  window_->open_file(path);

  ASSERT_TRUE(acted_) << "the stand-in analysis ran and the window acted while it was held";
  EXPECT_FALSE(seen_.menu_enabled);
  EXPECT_FALSE(seen_.tool_window_enabled);
  EXPECT_EQ(seen_.undo_steps, 0u) << "a press while busy made a history step";
  EXPECT_FALSE(seen_.gesture_open) << "a press while busy began a gesture";
  EXPECT_EQ(seen_.pen_cells, 0) << "a stroke while busy drew into the drawing";

  // The recording is open, without a drawing file: its drawing is empty and has no steps.
  ASSERT_EQ(session.playback, PlaybackState::Ready);
  ASSERT_EQ(session.recording.frame_count, 300);
  EXPECT_FALSE(fs::exists(session.recording.drawing_path));
  EXPECT_EQ(pen_cells(), 0);
  EXPECT_EQ(session.drawing[20][0], 0) << "no line";
  EXPECT_FALSE(window_->history().can_undo());
  EXPECT_FALSE(window_->history().gesture_open());
  EXPECT_FALSE(window_->isWindowModified());

  // Once the opening has ended the same stroke draws, as one step.
  QWidget* graph = &window_->graph_view();
  QTest::mousePress(graph, Qt::LeftButton, {}, at(10, A4));
  QTest::mouseMove(graph, at(40, A4));
  QTest::mouseRelease(graph, Qt::LeftButton, {}, at(40, A4));
  EXPECT_EQ(pen_cells(), 31);
  EXPECT_EQ(window_->history().undo_steps(), 1u);
}

}  // namespace
}  // namespace sonarod::viewer
