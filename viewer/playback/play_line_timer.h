// The play-line timer: while a file plays or is paused, a thread has the user-interface thread run
// one tick every few milliseconds, through a blocking queued call.
//
// Stopping never deadlocks while a tick is pending: stop() raises the stop request, then waits for
// the thread while delivering the thread's pending call itself; a tick delivered after the stop
// request does nothing. The call goes to an object owned by the PlayLineThread, so no tick can run
// once the PlayLineThread is gone.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "viewer/playback/transport.h"

namespace sonarod::viewer {

// Ticks are paced: one every 3 ms unless the tick says when the next one is due (the transport
// asks for the moment the play line reaches its next frame, so a playing file costs about one
// tick per frame); the three-frame look-back of the drawn notes covers a tick that comes late.
inline constexpr std::chrono::microseconds PlayLinePeriod{3000};

class PlayLineThread : public QThread {
 public:
  // Created on the user-interface thread, whose event loop runs `tick`. Start with start().
  // `state` is the session's playback state, read on the thread.
  PlayLineThread(const std::atomic<PlaybackState>& state, std::function<void()> tick,
                 std::chrono::microseconds period = PlayLinePeriod);
  // Stops and waits (see stop()).
  ~PlayLineThread() override;
  // Raises the stop request and returns once the thread has ended. Call on the user-interface
  // thread, not from inside a tick.
  void stop();
  // Calls that reached the user-interface thread after the stop request and were dropped.
  int dropped_calls() const { return dropped_calls_; }
  // Calls the thread has decided to make (counted just before each is posted).
  int calls_made() const { return calls_made_; }
  // From inside a tick: the next tick comes `wait` after this one instead of the period.
  void next_tick_in(std::chrono::microseconds wait) { next_wait_us_ = wait.count(); }

 protected:
  void run() override;

 private:
  const std::atomic<PlaybackState>& state_;
  std::function<void()> tick_;
  std::chrono::microseconds period_;
  QObject target_;  // lives on the creating thread; the blocking calls go to it
  std::atomic<bool> stop_requested_{false};
  std::atomic<int> dropped_calls_{0};
  std::atomic<int> calls_made_{0};
  std::atomic<std::int64_t> next_wait_us_{0};  // 0: the period
  std::mutex pace_mutex_;
  std::condition_variable pace_;
};

// The transport's play-line control in the window: one PlayLineThread while playing or paused.
class PlayLineTimer final : public PlayLineControl {
 public:
  explicit PlayLineTimer(const std::atomic<PlaybackState>& state,
                         std::chrono::microseconds period = PlayLinePeriod)
      : state_(state), period_(period) {}
  ~PlayLineTimer() override { stop(); }
  void start(std::function<void()> tick) override;
  void stop() override { thread_.reset(); }
  bool running() const override { return thread_ != nullptr; }
  void next_tick_in(std::chrono::microseconds wait) override {
    if (thread_ != nullptr) thread_->next_tick_in(wait);
  }

 private:
  const std::atomic<PlaybackState>& state_;
  std::chrono::microseconds period_;
  std::unique_ptr<PlayLineThread> thread_;
};

}  // namespace sonarod::viewer
