// The course playback takes through a recording from one change on: where it starts, whether it
// runs, at what speed, and the A–B loop it goes round. Positions are frames of the recording at
// the stream's rate.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sonarod::platform {

// A–B loop over recording frames [a, b); empty (no loop) when b ≤ a.
struct LoopRange {
  std::int64_t a = 0;
  std::int64_t b = 0;
  bool active() const { return b > a; }
  bool operator==(const LoopRange&) const = default;
};

// The speeds playback offers, as fractions of the recording's own.
inline constexpr double MinSpeed = 0.25;
inline constexpr double MaxSpeed = 2.0;
inline constexpr int MaxSemitones = 12;

struct PlayCourse {
  std::int64_t start = 0;  // recording frame at the course's first stream frame
  bool running = false;
  double speed = 1.0;      // recording frames per stream frame
  int semitones = 0;       // pitch shift
  LoopRange loop;

  // The loop applies to a course that starts before its end; one starting past B plays on.
  bool loops() const { return loop.active() && start < loop.b; }
  // The recording passes through the stretcher (anything but the recording as it is).
  bool stretched() const { return speed != 1.0 || semitones != 0; }

  // Where the course has come after `input` frames of the recording (unfolded: the loop's
  // repetitions counted out).
  std::int64_t frame_after_input(std::int64_t input) const {
    const std::int64_t p = start + std::max<std::int64_t>(input, 0);
    if (!loops() || p < loop.b) return p;
    return loop.a + (p - loop.a) % (loop.b - loop.a);
  }
  // Input frames taken from the recording by the time `stream_frames` frames have been played.
  std::int64_t input_after(std::int64_t stream_frames) const {
    if (!running || stream_frames <= 0) return 0;
    return static_cast<std::int64_t>(std::floor(static_cast<double>(stream_frames) * speed));
  }
  // The recording frame heard `stream_frames` frames after the course began.
  std::int64_t frame_at(std::int64_t stream_frames) const { return frame_after_input(input_after(stream_frames)); }
  // The first stream frame (counted from the course's beginning) at which recording frame
  // `frame` is reached at or after `from_stream` stream frames; −1 when the course never gets
  // there (behind its start without a loop to bring it round, or stopped).
  std::int64_t stream_frames_until(std::int64_t frame, std::int64_t from_stream) const {
    if (!running) return -1;
    const std::int64_t from_input = input_after(std::max<std::int64_t>(from_stream, 0));
    std::int64_t input = frame - start;
    if (loops() && frame >= loop.a && frame < loop.b) {
      // A frame of the loop behind the start is first reached on the way round; after that the
      // passes come every loop length.
      const std::int64_t length = loop.b - loop.a;
      if (input < 0) input += length;
      if (input < from_input) input += (from_input - input + length - 1) / length * length;
    } else if (loops() && frame >= loop.b) {
      return -1;
    }
    if (input < 0 || input < from_input) return -1;
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(input) / speed));
  }
};

}  // namespace sonarod::platform
