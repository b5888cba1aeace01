// What a listener hears: the private sound server's null sink, recorded from its monitor.
//
// scripts/test starts that server (scripts/sound-server) and sets PULSE_SERVER and
// SONAROD_SOUND_SERVER=required; the tests that listen then fail when they cannot reach it.
// Run on their own (no server) they skip.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// Empty when a sound server answers; else why not (for GTEST_SKIP or FAIL).
std::string sound_server_missing();
// True when the run requires the server (scripts/test).
bool sound_server_required();

// Skips the test when no server answers and none is required; fails it when one is.
#define REQUIRE_SOUND_SERVER()                                                   \
  do {                                                                           \
    const std::string missing = ::test_support::sound_server_missing();          \
    if (!missing.empty()) {                                                      \
      if (::test_support::sound_server_required()) FAIL() << missing;            \
      GTEST_SKIP() << missing;                                                   \
    }                                                                            \
  } while (false)

using Clock = std::chrono::steady_clock;

// Records the sink's monitor (mono, float, 44100 Hz, in 5 ms pieces, so the server also runs at
// a low latency while it records) on a thread of its own from start() to stop().
class Listener {
 public:
  static constexpr int Rate = 44100;

  ~Listener() { stop(); }
  // False (with `error` set) when the monitor cannot be recorded.
  bool start(std::string& error);
  void stop();

  // The samples heard so far (a copy).
  std::vector<float> samples() const;
  // When sample `k` of the recording was heard. Each piece is in our hands a little after its
  // last sample was heard; the earliest of those moments among the pieces within a second of `k`,
  // carried to `k` at the sample rate, is the best estimate (a piece is never delivered early,
  // often late; and the sink's sample clock may run a little off the steady clock, so the
  // estimate is local).
  Clock::time_point heard_at(std::int64_t k) const;
  // The index of the sample heard at `t` (may lie outside the recording).
  std::int64_t sample_at(Clock::time_point t) const;

 private:
  void run();

  void* stream_ = nullptr;  // pa_simple
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<float> samples_;
  // Per piece: the samples heard with it, and when sample 0 would have been heard by it.
  struct Piece {
    std::int64_t count;
    Clock::time_point origin;
  };
  std::vector<Piece> pieces_;
  // The earliest origin among the pieces within a second of sample `k` (under mutex_).
  Clock::time_point origin_near(std::int64_t k) const;
};

// Index of the first sample whose magnitude is at least `threshold`, from `from` on; -1 when none.
std::int64_t first_at_least(const std::vector<float>& samples, float threshold, std::int64_t from = 0);

// Normalised correlation of a[a0 .. a0+n) with b[b0 .. b0+n); 0 when either is silent or a range
// leaves its vector.
double correlation(const std::vector<float>& a, std::int64_t a0, const std::vector<float>& b, std::int64_t b0,
                   std::int64_t n);

// The median and the 10–90 % spread of `values`.
struct Spread {
  double median = 0;
  double p10 = 0;
  double p90 = 0;
  double width() const { return p90 - p10; }
};
Spread spread_of(std::vector<double> values);

}  // namespace test_support
