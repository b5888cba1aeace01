#include "viewer/playback/play_line_timer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "viewer/session/session.h"

namespace sonarod::viewer {

PlayLineThread::PlayLineThread(const std::atomic<PlaybackState>& state, std::function<void()> tick,
                               std::chrono::microseconds period)
    : state_(state), tick_(std::move(tick)), period_(period) {}

PlayLineThread::~PlayLineThread() { stop(); }

void PlayLineThread::stop() {
  {
    std::lock_guard lock(pace_mutex_);
    stop_requested_ = true;
  }
  pace_.notify_all();
  // The thread may be blocked in a call to target_ that this thread has not served yet: serve it
  // (it sees the stop request and does nothing) until the thread has returned.
  do {
    QCoreApplication::sendPostedEvents(&target_, QEvent::MetaCall);
  } while (!wait(QDeadlineTimer(2)));
  // A call posted just before the thread ended has nobody waiting for it any more.
  QCoreApplication::removePostedEvents(&target_, QEvent::MetaCall);
}

void PlayLineThread::run() {
  while (!stop_requested_) {
    const PlaybackState state = state_;
    if (state == PlaybackState::Playing || state == PlaybackState::Paused) {
      ++calls_made_;
      QMetaObject::invokeMethod(
          &target_,
          [this] {
            if (stop_requested_) {
              ++dropped_calls_;
            } else {
              tick_();
            }
          },
          Qt::BlockingQueuedConnection);
    }
    const std::int64_t hinted = next_wait_us_.exchange(0);
    const std::chrono::microseconds wait = hinted > 0 ? std::chrono::microseconds(hinted) : period_;
    std::unique_lock lock(pace_mutex_);
    pace_.wait_for(lock, wait, [this] { return stop_requested_.load(); });
  }
}

void PlayLineTimer::start(std::function<void()> tick) {
  thread_.reset();
  thread_ = std::make_unique<PlayLineThread>(state_, std::move(tick), period_);
  thread_->start();
}

}  // namespace sonarod::viewer
