// Clocks for the audio player: the real monotonic clock, and a manual one that tests move by hand.
#pragma once

#include <cstdint>

namespace sonarod::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since an arbitrary fixed origin; never goes back.
  virtual std::int64_t now_us() const = 0;
};

// std::chrono::steady_clock.
class SteadyClock final : public Clock {
 public:
  std::int64_t now_us() const override;
};

// Time stands still until advance_ms() or advance_us() moves it.
class ManualClock final : public Clock {
 public:
  std::int64_t now_us() const override { return now_us_; }
  void advance_us(std::int64_t us) { now_us_ += us; }
  void advance_ms(std::int64_t ms) { now_us_ += ms * 1000; }

 private:
  std::int64_t now_us_ = 0;
};

// The process's steady clock instance.
const Clock& steady_clock();

}  // namespace sonarod::platform
