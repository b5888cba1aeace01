// The viewer's sound under pressure, heard through a real sound server: a steady tone plays for
// 30 s while the sink runs at 5 ms latency (the listener), the graph scrolls, the user draws
// with the pen and two busy processes load both cores. Not one gap may be heard.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/listener.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/graph_view.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/transport_bar.h"

namespace {

namespace fs = std::filesystem;
using namespace sonarod::viewer;

// Processes that keep one core each busy while they live.
class BusyCores {
 public:
  explicit BusyCores(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        volatile unsigned spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) children_.push_back(pid);
    }
  }
  ~BusyCores() {
    for (pid_t pid : children_) ::kill(pid, SIGKILL);
    for (pid_t pid : children_) ::waitpid(pid, nullptr, 0);
  }
  std::size_t size() const { return children_.size(); }

 private:
  std::vector<pid_t> children_;
};

// Where runs of at least `min_run` samples quieter than `floor` start in heard[from, to), in ms
// from `from`.
std::vector<double> silent_runs(const std::vector<float>& heard, std::int64_t from, std::int64_t to, int min_run,
                                float floor) {
  std::vector<double> runs;
  int quiet = 0;
  for (std::int64_t k = std::max<std::int64_t>(from, 0); k < std::min<std::int64_t>(to, heard.size()); ++k) {
    if (std::fabs(heard[std::size_t(k)]) < floor) {
      if (++quiet == min_run) runs.push_back(double(k - min_run + 1 - from) * 1000.0 / 44100);
    } else {
      quiet = 0;
    }
  }
  return runs;
}

TEST(ListeningToTheWindow, ASteadyToneHasNoGapWhileTheWindowScrollsTheUserDrawsAndBothCoresAreBusy) {
  REQUIRE_SOUND_SERVER();
  constexpr int Seconds = 30;
  test_support::ScratchFolder current, program, recordings;
  const fs::path previous = fs::current_path();
  fs::current_path(current.path());
  sonarod::platform::set_program_folder(program.path());
  const std::string song = recordings.file("tone.wav");
  test_support::write_wav(song, test_support::sine(220.0, 8000, (Seconds + 3) * 44100));

  auto session = std::make_unique<Session>();
  sonarod::platform::ScriptedDialogs dialogs;
  MainWindowEnvironment environment;  // the real sound server and the embedded synthesiser
  environment.dialogs = &dialogs;
  environment.screen_height = 1000;
  auto window = std::make_unique<MainWindow>(*session, environment);
  window->resize(1600, 900);
  window->show();
  QApplication::processEvents();
  window->open_file(song);
  ASSERT_EQ(session->playback, PlaybackState::Ready);
  window->drawing_tool()->pen_draw_button()->click();
  // The scroll speed of 4 px per frame: a page of the graph lasts a few seconds.
  while (session->view.frame_pixels != 4) window->transport_bar().scroll_speed_button()->click();

  test_support::Listener listener;
  std::string error;
  ASSERT_TRUE(listener.start(error)) << error;
  const BusyCores busy(2);
  ASSERT_EQ(busy.size(), 2u);
  window->transport_bar().play_button()->click();
  ASSERT_EQ(session->playback, PlaybackState::Playing);

  // A pen stroke every 300 ms on the page shown, a note row lower each time.
  QWidget* graph = &window->graph_view();
  int stroke = 0;
  QTimer pen;
  QObject::connect(&pen, &QTimer::timeout, [&] {
    const int row = 20 + stroke++ % 40;
    const int y = row * session->view.row_height_px + session->view.row_height_px / 2;
    const int x = 100 + (stroke * 37) % 1200;
    QTest::mousePress(graph, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseMove(graph, QPoint(x + 60, y));
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(x + 60, y));
  });
  pen.start(300);
  int pages = 0;  // page flips of the graph
  int last_first_frame = session->view.first_frame;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (session->view.first_frame != last_first_frame) ++pages;
    last_first_frame = session->view.first_frame;
  });
  watch.start(20);
  QDeadlineTimer end(Seconds * 1000);
  while (!end.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  pen.stop();
  watch.stop();
  std::printf("%d page flips at %d px per frame\n", pages, session->view.frame_pixels);
  window->transport_bar().stop_button()->click();
  listener.stop();
  window.reset();
  fs::current_path(previous);
  sonarod::platform::set_program_folder({});

  EXPECT_GT(stroke, 50);
  EXPECT_GE(pages, 2) << "the graph did not scroll";
  const std::vector<float> heard = listener.samples();
  const std::int64_t start = test_support::first_at_least(heard, 0.05f);
  ASSERT_GE(start, 0) << "nothing was heard";
  const std::int64_t stop = start + std::int64_t{Seconds - 1} * 44100;
  ASSERT_LT(stop, std::int64_t(heard.size()));
  const std::vector<double> gaps = silent_runs(heard, start, stop, 44, 1e-3f);  // 1 ms of silence or more
  std::printf("%zu gaps of 1 ms or more in %d s of tone\n", gaps.size(), Seconds - 1);
  for (double at : gaps) ADD_FAILURE() << "a gap at " << at << " ms";
}

}  // namespace
