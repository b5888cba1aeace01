// What a listener has heard of an output stream, kept by the thread that feeds the stream and
// read by any thread without a lock.
//
// The feeding thread notes the frames it writes and the stream's time as the server reports it
// (frames rendered minus what the server still holds, the device's latency included). A reader
// carries the last report on in real time, so the user-interface thread never takes the client
// library's lock; the position never runs past what was rendered and never steps back. Once the
// stream breaks for good the position goes on in real time from the last frame heard.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include "platform/audio/clock.h"

namespace sonarod::platform {

class HeardPosition {
 public:
  // `rate`: frames per second of the stream.
  HeardPosition(const Clock& clock, int rate) : clock_(clock), rate_(rate) {}
  HeardPosition(const HeardPosition&) = delete;
  HeardPosition& operator=(const HeardPosition&) = delete;

  // Back to a new stream: nothing rendered, heard or failed. Only while no thread feeds or reads.
  void reset();

  // Feeding thread: `frames` more frames were written into the stream.
  void note_rendered(std::int64_t frames);
  // Feeding thread: the stream's time now, as the server reports it (µs of stream frames heard).
  void note_stream_time(std::int64_t stream_time_us);
  // Feeding thread: the stream broke for good; the first call counts. Reports after it are
  // ignored.
  void mark_failed();

  // Any thread: frames of the stream heard so far.
  std::int64_t heard_frames() const;
  // Any thread: true once mark_failed() was called.
  bool failed() const;
  // Any thread: frames written into the stream so far.
  std::int64_t rendered_frames() const { return rendered_.load(); }

 private:
  // The interpolated time may step back a little when a real report arrives, and run on past
  // what was rendered while the server waits; the position does neither.
  void raise_heard(std::int64_t frames) const;
  std::int64_t frames_in(std::int64_t us) const { return us * rate_ / 1000000; }

  static constexpr std::int64_t NoOrigin = INT64_MIN;
  static constexpr std::int64_t NotFailed = INT64_MIN;

  const Clock& clock_;
  const int rate_;
  // The clock time of the failure, NotFailed while the stream lives: the failure and its time
  // are published in one store, so no reader sees the one without the other.
  std::atomic<std::int64_t> failed_at_us_{NotFailed};
  mutable std::atomic<std::int64_t> heard_{0};
  std::atomic<std::int64_t> rendered_{0};
  // The stream's time as last reported, kept as the clock time at which its frame 0 was heard
  // (one value, so the reader never waits for the writer).
  std::atomic<std::int64_t> origin_us_{NoOrigin};
};

}  // namespace sonarod::platform
