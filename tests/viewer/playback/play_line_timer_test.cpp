// The play-line timer and its thread: ticks run on the user-interface thread, and starting and stopping it
// while ticks flow never deadlocks and never runs a tick once the thread object is gone.
#include "viewer/playback/play_line_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

using std::chrono::microseconds;

void serve_until(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(PlayLineThread, TicksRunOnTheUserInterfaceThreadUntilStopped) {
  std::atomic<PlaybackState> playback{PlaybackState::NoFile};  // the session's playback state
  playback = PlaybackState::Playing;
  const std::thread::id ui = std::this_thread::get_id();
  int ticks = 0;
  bool elsewhere = false;
  PlayLineTimer control(playback, microseconds(0));
  control.start([&] {
    ++ticks;
    elsewhere |= std::this_thread::get_id() != ui;
  });
  EXPECT_TRUE(control.running());
  serve_until([&] { return ticks >= 20; });
  control.stop();
  EXPECT_FALSE(control.running());
  const int stopped_at = ticks;
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, stopped_at);
  EXPECT_FALSE(elsewhere);
  playback = PlaybackState::NoFile;
}

TEST(PlayLineThread, StartAndStopHundredsOfTimesWhileTicksFlow) {
  std::atomic<PlaybackState> playback{PlaybackState::NoFile};  // the session's playback state
  for (int round = 0; round < 300; ++round) {
    playback = round % 5 == 0 ? PlaybackState::Paused : PlaybackState::Playing;  // paused playback ticks too
    int ticks = 0;
    bool gone = false;
    {
      PlayLineThread line(
          playback,
          [&] {
            EXPECT_FALSE(gone);
            ++ticks;
          },
          microseconds(round % 3 == 0 ? 3000 : 0));
      line.start();
      if (round % 4 == 0) {
        // Stop at once, perhaps before the first call is even posted.
        line.stop();
        EXPECT_LE(line.dropped_calls(), 1);
      } else {
        serve_until([&] { return ticks >= 1 + round % 3; });
        if (round % 2 == 1) {
          // Stop while the thread has committed to its next call, which nobody serves yet: stop()
          // must serve it itself (or it would wait for ever) and the late tick must do nothing.
          while (line.calls_made() <= ticks) std::this_thread::yield();
          line.stop();
          EXPECT_EQ(line.dropped_calls(), 1) << "round " << round;
        }
        // Other rounds leave the stop to the destructor.
      }
    }
    gone = true;
    const int before = ticks;
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, before) << "round " << round;
  }
  playback = PlaybackState::NoFile;
}

TEST(PlayLineThread, DestroyingARunningThreadWaitsForIt) {
  std::atomic<PlaybackState> playback{PlaybackState::NoFile};  // the session's playback state
  playback = PlaybackState::Paused;
  int ticks = 0;
  auto line = std::make_unique<PlayLineThread>(
      playback, [&] { ++ticks; }, microseconds(0));
  line->start();
  serve_until([&] { return ticks >= 3; });
  line.reset();
  const int before = ticks;
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, before);
  playback = PlaybackState::NoFile;
}

}  // namespace
}  // namespace sonarod::viewer

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
