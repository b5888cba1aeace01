/*
 * Turns reported stream times into a frame count that readers carry on by the clock.
 * note_stream_time() and heard_frames() both pass their estimates to raise_heard(), which caps
 * them at rendered_. After mark_failed(), elapsed time is added to heard_ without that cap.
 */
#include "platform/audio/heard_position.h"

#include <algorithm>

namespace sonarod::platform {

void HeardPosition::reset() {
  failed_at_us_.store(NotFailed);
  heard_.store(0);
  rendered_.store(0);
  origin_us_.store(NoOrigin);
}

void HeardPosition::note_rendered(std::int64_t frames) { rendered_.fetch_add(frames); }

void HeardPosition::note_stream_time(std::int64_t stream_time_us) {
  if (failed()) return;
  // With the clock at 5,000,000 and a stream time of 2,000,000 the origin is 3,000,000; a reader
  // at 5,500,000 gets 2.5 s, or 120,000 frames at rate 48,000.
  origin_us_.store(clock_.now_us() - stream_time_us);
  raise_heard(frames_in(stream_time_us));
}

void HeardPosition::mark_failed() {
  std::int64_t not_failed = NotFailed;
  failed_at_us_.compare_exchange_strong(not_failed, clock_.now_us());
}

std::int64_t HeardPosition::heard_frames() const {
  const std::int64_t now = clock_.now_us();
  const std::int64_t failed_at = failed_at_us_.load();
  // A time taken just before the failure counts as the moment of the failure.
  if (failed_at != NotFailed) return heard_.load() + frames_in(std::max<std::int64_t>(now - failed_at, 0));
  const std::int64_t origin = origin_us_.load();
  if (origin != NoOrigin) raise_heard(frames_in(now - origin));
  return heard_.load();
}

bool HeardPosition::failed() const { return failed_at_us_.load() != NotFailed; }

void HeardPosition::raise_heard(std::int64_t frames) const {
  frames = std::min(frames, rendered_.load());
  std::int64_t before = heard_.load();
  // A failed exchange reloads `before`, so the loop ends once another thread has stored an equal
  // or higher count.
  while (frames > before && !heard_.compare_exchange_weak(before, frames)) {
  }
}

}  // namespace sonarod::platform
