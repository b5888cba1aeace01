// The heard position of a stream: what the feeding thread notes and what the user-interface
// thread reads, without a lock between them.
#include "platform/audio/heard_position.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

namespace {

using sonarod::platform::Clock;
using sonarod::platform::HeardPosition;

constexpr int Rate = 44100;

std::int64_t frames_of_ms(std::int64_t ms) { return ms * Rate / 1000; }

// A clock that stands still until moved, and can hold the next reading made on another thread
// than the test's own: the reading takes the time, then waits until the test lets it go, so the
// test sees exactly what another thread sees between taking the time and using it.
class HoldingClock final : public Clock {
 public:
  std::int64_t now_us() const override {
    const std::int64_t now = now_us_.load();
    if (std::this_thread::get_id() != test_thread_ && armed_.exchange(false)) {
      reading_.set_value();
      released_.wait();
    }
    return now;
  }
  void advance_ms(std::int64_t ms) { now_us_.fetch_add(ms * 1000); }
  // The next reading on another thread waits inside now_us() until release().
  void hold_next_reading() { armed_.store(true); }
  // True once another thread is held inside now_us() (a bounded wait, against hanging only).
  bool wait_for_held_reading() {
    return reading_future_.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }
  void release() { release_.set_value(); }

 private:
  const std::thread::id test_thread_ = std::this_thread::get_id();
  std::atomic<std::int64_t> now_us_{10'000'000};  // ten seconds after the clock's origin
  mutable std::atomic<bool> armed_{false};
  mutable std::promise<void> reading_;
  std::future<void> reading_future_ = reading_.get_future();
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
};

TEST(HeardPosition, CarriesTheServersTimeOnButNeverPastWhatWasRenderedNorBack) {
  HoldingClock clock;
  HeardPosition position(clock, Rate);
  EXPECT_EQ(position.heard_frames(), 0) << "nothing heard before the first report";
  position.note_rendered(frames_of_ms(100));
  position.note_stream_time(50'000);
  EXPECT_EQ(position.heard_frames(), frames_of_ms(50));
  struct Step {
    const char* what;
    std::int64_t advance_ms;
    std::int64_t rendered_ms;   // rendered before the reading
    std::int64_t report_us;     // a report of the server's time first; -1: none
    std::int64_t expected_ms;
  };
  const Step steps[] = {
      {"carried on in real time", 20, 0, -1, 70},
      {"not past what was rendered", 100, 0, -1, 100},
      {"a report behind what was heard does not step back", 0, 0, 60'000, 100},
      {"nor does the time carried on from it", 30, 0, -1, 100},
      {"more rendered: it goes on from the last report", 20, 200, -1, 110},
      {"a later report moves it on", 0, 0, 130'000, 130},
      {"and is carried on", 15, 0, -1, 145},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    clock.advance_ms(step.advance_ms);
    position.note_rendered(frames_of_ms(step.rendered_ms));
    if (step.report_us >= 0) position.note_stream_time(step.report_us);
    EXPECT_EQ(position.heard_frames(), frames_of_ms(step.expected_ms));
  }
  EXPECT_FALSE(position.failed());
  EXPECT_EQ(position.rendered_frames(), frames_of_ms(300));
}

TEST(HeardPosition, AfterAFailureItGoesOnInRealTimeFromTheLastFrameHeard) {
  HoldingClock clock;
  HeardPosition position(clock, Rate);
  position.note_rendered(frames_of_ms(100));
  position.note_stream_time(40'000);
  position.mark_failed();
  EXPECT_TRUE(position.failed());
  EXPECT_EQ(position.heard_frames(), frames_of_ms(40));
  clock.advance_ms(500);
  EXPECT_EQ(position.heard_frames(), frames_of_ms(540)) << "past what was rendered: the clock carries on";
  position.mark_failed();  // a second report of the failure does not restart its time
  position.note_stream_time(900'000);  // nor does a report the feeding thread sent late
  EXPECT_EQ(position.heard_frames(), frames_of_ms(540));
  position.reset();
  EXPECT_FALSE(position.failed());
  EXPECT_EQ(position.heard_frames(), 0);
}

// The failure and its time are one publication: a reader that sees the stream failed also sees
// when. (Seeing the failure without its time read the clock's whole count as heard, and the
// player pinned the play line at the end of the file.)
TEST(HeardPosition, AReaderNeverSeesTheFailureWithoutItsTime) {
  HoldingClock clock;
  HeardPosition position(clock, Rate);
  position.note_rendered(frames_of_ms(100));
  position.note_stream_time(50'000);
  clock.hold_next_reading();
  std::thread feeding([&] { position.mark_failed(); });
  ASSERT_TRUE(clock.wait_for_held_reading());
  // The failing thread has taken the time of the failure and not yet gone on.
  const bool failed = position.failed();
  const std::int64_t heard = position.heard_frames();
  clock.release();
  feeding.join();
  EXPECT_EQ(heard, frames_of_ms(50)) << (failed ? "failed" : "not failed yet");
  EXPECT_TRUE(position.failed());
  EXPECT_EQ(position.heard_frames(), frames_of_ms(50));
}

// A reader that took the time just before the stream failed reads the position as of that time:
// not before the frame last heard.
TEST(HeardPosition, AReaderThatTookTheTimeBeforeTheFailureDoesNotStepBack) {
  HoldingClock clock;
  HeardPosition position(clock, Rate);
  position.note_rendered(frames_of_ms(1000));
  position.note_stream_time(50'000);
  clock.hold_next_reading();
  std::int64_t heard_by_reader = -1;
  std::thread reader([&] { heard_by_reader = position.heard_frames(); });
  ASSERT_TRUE(clock.wait_for_held_reading());
  clock.advance_ms(200);
  EXPECT_EQ(position.heard_frames(), frames_of_ms(250));
  position.mark_failed();
  clock.release();
  reader.join();
  EXPECT_EQ(heard_by_reader, frames_of_ms(250)) << "read after the failure with a time from before it";
  EXPECT_EQ(position.heard_frames(), frames_of_ms(250));
}

// The feeding thread reports and fails while another thread reads: the position never goes back
// and never runs ahead of what was rendered plus the real time since (under ThreadSanitizer too).
TEST(HeardPosition, ReadersAndTheFeedingThreadRaceWithoutATornPosition) {
  const Clock& clock = sonarod::platform::steady_clock();
  constexpr int Rounds = 200;
  for (int round = 0; round < Rounds; ++round) {
    HeardPosition position(clock, Rate);
    const std::int64_t start_us = clock.now_us();
    std::latch start(2);
    std::atomic<bool> done{false};
    std::thread feeding([&] {
      start.arrive_and_wait();
      for (int block = 1; block <= 20; ++block) {
        position.note_rendered(441);
        position.note_stream_time(std::int64_t{block} * 5000);
      }
      position.mark_failed();
      done.store(true);
    });
    start.arrive_and_wait();
    std::int64_t last = 0;
    bool went_back = false;
    bool ran_ahead = false;
    for (int reading = 0; !done.load() || reading < 50; ++reading) {
      const std::int64_t heard = position.heard_frames();
      const std::int64_t bound = 20 * 441 + (clock.now_us() - start_us) * Rate / 1000000 + 1;
      went_back = went_back || heard < last;
      ran_ahead = ran_ahead || heard > bound;
      last = heard;
    }
    feeding.join();
    ASSERT_FALSE(went_back) << "round " << round;
    ASSERT_FALSE(ran_ahead) << "round " << round << ": " << last;
  }
}

}  // namespace
