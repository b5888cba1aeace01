/*
 * Reads std::chrono::steady_clock in whole microseconds, through one shared stateless object that
 * is built at the first call of steady_clock().
 */
#include "platform/audio/clock.h"

#include <chrono>

namespace sonarod::platform {

std::int64_t SteadyClock::now_us() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

const Clock& steady_clock() {
  static const SteadyClock clock;
  return clock;
}

}  // namespace sonarod::platform
