// The course playback takes through a recording, and the timeline of its changes.
//
// A course says, from one change on, where the recording starts, whether it runs, at what speed,
// moved by how many semitones, and round which A–B loop. Positions are frames of the recording at
// the stream's rate. The timeline keeps the change points (from stream frame S on, playback
// follows course C) that the listener may still hear, so the recording frame of any stream frame
// is exact arithmetic. Plain values: no threads, no I/O.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

#include "platform/audio/audio_output.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// A–B loop over recording frames at the stream's rate [a, b); empty (no loop) when b ≤ a.
struct LoopRange {
  std::int64_t a = 0;
  std::int64_t b = 0;
  bool active() const { return b > a; }
  bool operator==(const LoopRange&) const = default;
};

// The session's loop (analysis frames) in frames of the stream: the one conversion between them.
LoopRange stream_loop(const PlaybackLoop& loop);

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
  std::int64_t frame_after_input(std::int64_t input) const;
  // Input frames taken from the recording by the time `stream_frames` frames have been played.
  std::int64_t input_after(std::int64_t stream_frames) const;
  // The recording frame heard `stream_frames` frames after the course began.
  std::int64_t frame_at(std::int64_t stream_frames) const { return frame_after_input(input_after(stream_frames)); }
  // The first stream frame (counted from the course's beginning) at which recording frame
  // `frame` is reached at or after `from_stream` stream frames; −1 when the course never gets
  // there (behind its start without a loop to bring it round, or stopped).
  std::int64_t stream_frames_until(std::int64_t frame, std::int64_t from_stream) const;
};

// From `stream_frame` on (frames of the output stream) playback follows `course`.
struct CourseSegment {
  std::int64_t stream_frame = 0;
  PlayCourse course;
};

// The stream frame at which a message for recording frame `file_frame` is to be played on the
// course of `segment`: its next pass counted from `heard` (a frame already rendered but not yet
// heard is late and goes at once, not a loop later), never before `head`, the first frame not yet
// rendered; `head` when the course never gets there.
std::int64_t stream_frame_of_next_pass(const CourseSegment& segment, std::int64_t file_frame, std::int64_t heard,
                                       std::int64_t head);

// The change points of one open recording, oldest first; never empty once started.
//
// A change made where the stream is rendered by another thread is known before the stream frame
// it takes effect at: it is added as pending at the frame rendered so far, and placed once the
// rendering thread says where it took effect. Until then it moves on with what is rendered.
class CourseTimeline {
 public:
  // The recording's length in stream frames; file frames are kept to 0..length.
  void start(std::int64_t length_frames, const PlayCourse& first);
  void clear();
  bool empty() const { return segments_.empty(); }
  std::int64_t length_frames() const { return length_frames_; }
  // The course of the last change; a stopped course at 0 while empty.
  const PlayCourse& current() const;

  // A new course from `stream_frame` on. Change points the listener has heard past (`heard`) are
  // forgotten, except the one in effect, and so are those after `stream_frame`, which were never
  // heard (a stream that ended before it got there). A placed change replaces a placed one at the
  // same frame; a pending change `id` (placed = false) follows the others, as the stream may take
  // it in a later block than the one before.
  void change(std::int64_t stream_frame, std::int64_t heard, const PlayCourse& course, std::uint64_t id = 0,
              bool placed = true);
  // The pending change `id` took effect at `stream_frame`.
  void place(std::uint64_t id, std::int64_t stream_frame);
  // Pending changes take effect at `head` at the earliest (it has been rendered without them).
  void hold_pending_at(std::int64_t head);
  bool has_pending() const;
  // Pending changes stay where they are now (no stream renders any more).
  void place_pending();

  // The file frame heard at `stream_frame`, within 0..length.
  std::int64_t file_frame_at(std::int64_t stream_frame) const;
  std::size_t size() const { return segments_.size(); }

 private:
  struct Entry {
    CourseSegment segment;
    std::uint64_t id = 0;
    bool placed = true;
  };
  std::deque<Entry> segments_;
  std::int64_t length_frames_ = 0;
};

}  // namespace sonarod::viewer
