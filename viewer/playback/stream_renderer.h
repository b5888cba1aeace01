// The rendering of the player's stream, on the thread that pulls it (the sound server's stream
// thread, at real-time priority where the system allows it): the recording read along the course,
// resampled to the stream's rate, the loop's crossfade, the time stretcher, and the synthesiser
// mixed in with its timed notes. A change of course (a seek, pause, resume, stop, a new speed or
// pitch) never cuts the sound: what the old course would have gone on to play fades out over a
// few milliseconds while the new course fades in.
//
// The user-interface thread talks to it only through a fixed queue of commands (a new course, a
// timed note, a new stretcher) and reads back what it published in atomics: the frames rendered,
// where each course took effect, how many commands it took. Neither thread waits for the other,
// and rendering allocates nothing. The one exception is the synthesiser's hand-over
// (set_mix_in), which waits while a block is being mixed: once it returns, no block mixes the
// old synthesiser, which may then play on its own output.
//
// Everything else (open, close, restart) is done while no stream pulls.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/priority_mutex.h"
#include "platform/audio/recording_source.h"
#include "platform/audio/time_stretcher.h"
#include "viewer/playback/course_timeline.h"
#include "viewer/playback/spsc_ring.h"

namespace sonarod::viewer {

struct StreamCommand {
  enum class Kind : std::uint8_t { Course, Note, Stretcher };
  Kind kind = Kind::Course;
  // Course: the change's number (counted from 1 since the stream started) and the course.
  std::uint64_t change_id = 0;
  PlayCourse course;
  // Note: the message, its recording frame, and the stream frame heard when it was sent.
  std::uint32_t packed = 0;
  std::int64_t file_frame = 0;
  std::int64_t heard_frame = 0;
  // Stretcher: the stretcher the next courses use (owned by the sender, which keeps it until the
  // command has been taken).
  platform::TimeStretcher* stretcher = nullptr;
};

class StreamRenderer {
 public:
  // The loop's crossfade at its end, in stream frames.
  static constexpr int LoopCrossfadeFrames = platform::StreamRate / 100;
  // The crossfade from the old course into the new at every change, in stream frames (5 ms).
  static constexpr int ChangeFadeFrames = platform::StreamRate / 200;
  // A longer pull is rendered in blocks of this many frames (the buffers hold one block).
  static constexpr int BlockFrames = 4096;
  // Commands that may wait at once; also the number of change numbers whose frames are kept.
  static constexpr std::size_t QueueCapacity = 1024;

  StreamRenderer() = default;
  StreamRenderer(const StreamRenderer&) = delete;
  StreamRenderer& operator=(const StreamRenderer&) = delete;

  // --- While no stream pulls ---------------------------------------------------------------------
  platform::PcmOpenResult open(const std::string& path);
  void close();
  bool is_open() const { return file_.is_open(); }
  const platform::PcmFormat& format() const { return file_.format(); }
  int channels() const { return out_channels_; }          // of the stream: every channel, at least 2
  std::int64_t length_frames() const { return length_frames_; }  // the recording in stream frames
  // A new stream: from its frame 0 it follows `course` through `stretcher` (may be null);
  // queued commands are forgotten and every count starts again from 0.
  void restart(const PlayCourse& course, platform::TimeStretcher* stretcher);

  // --- The sender (the user-interface thread) while a stream pulls --------------------------------
  // False when the queue is full (nothing queued).
  bool send(const StreamCommand& command) { return commands_.push(command); }
  bool queue_full() const { return commands_.full(); }
  // Stream frames rendered so far.
  std::int64_t rendered_frames() const { return rendered_frames_.load(std::memory_order_acquire); }
  // The number of the last course change taken, and the stream frame where change `id` took
  // effect (valid for the last QueueCapacity changes taken).
  std::uint64_t placed_through() const { return placed_through_.load(std::memory_order_acquire); }
  std::int64_t placed_frame(std::uint64_t id) const {
    return placed_frames_[id % QueueCapacity].load(std::memory_order_relaxed);
  }
  // Commands taken from the queue since the stream started.
  std::uint64_t commands_taken() const { return commands_taken_.load(std::memory_order_acquire); }
  // The source mixed into the stream (nullptr: none); see the note at the top.
  void set_mix_in(platform::StreamMixIn* mix_in);
  // The level of the recording in the stream (1: as it is, 0..4), taken at the next block.
  void set_recording_level(float level) { recording_level_.store(level, std::memory_order_relaxed); }
  float recording_level() const { return recording_level_.load(std::memory_order_relaxed); }
  // The highest sample the stream reaches (just under full scale): above it the limiter turns the
  // whole frame down, and lets it come back over about 100 ms.
  static constexpr float LimiterCeiling = 0.98f;

  // --- The stream's thread ----------------------------------------------------------------------
  // Fills `frames` frames of `out` (zeroed by the caller).
  void render(float* out, int frames);

 private:
  void render_block(float* out, int frames);
  // Takes the queued commands at stream frame `head`; `mix_in` receives the notes (may be null).
  void take_commands(std::int64_t head, platform::StreamMixIn* mix_in);
  void start_course();
  // Keeps what the stream would play next without a change (the course as it goes on, with a
  // crossfade still under way), to fade out under the course that follows.
  void keep_fading_sound();
  // Fills `out` with the current course's next `frames` stream frames (silence when it stands or
  // is over).
  void render_course(float* out, int frames);
  // Mixes the sound fading out into the `frames` frames of `out` (the new course, fading in).
  void crossfade(float* out, int frames);
  // `frames` stream frames of the recording from `first` (recording frames; before 0 and past the
  // end read as silence), and the course's next `frames` input frames with the loop's crossfade.
  void read_recording(std::int64_t first, int frames, float* out);
  void read_course(float* out, int frames);
  // The recording's level and the limiter over a rendered block.
  void apply_recording_level(float* out, int frames) const;
  void limit(float* out, int frames);

  platform::RecordingSource file_;
  int out_channels_ = 2;
  std::int64_t length_frames_ = 0;

  // The stream thread's own state.
  PlayCourse course_;
  std::int64_t course_frame_ = 0;   // stream frame where course_ began
  std::int64_t course_input_ = 0;   // recording frames course_ has taken
  std::int64_t written_ = 0;        // stream frames rendered
  platform::TimeStretcher* stretcher_ = nullptr;
  std::vector<std::int16_t> pcm_;   // read buffer, sized for a block at open
  std::vector<float> partner_;      // the loop's crossfade: the frames before A
  std::vector<float> fading_;       // the change's crossfade: the old course's next frames
  int fading_at_ = 0;               // the next of them to mix; ChangeFadeFrames: no crossfade

  // Between the threads.
  SpscRing<StreamCommand, QueueCapacity> commands_;
  std::atomic<std::int64_t> rendered_frames_{0};
  std::atomic<std::uint64_t> placed_through_{0};
  std::atomic<std::uint64_t> commands_taken_{0};
  std::atomic<std::int64_t> placed_frames_[QueueCapacity] = {};
  std::atomic<float> recording_level_{1.0f};
  float limiter_gain_ = 1.0f;  // the stream thread's: the limiter's gain at the last frame
  platform::PriorityMutex mix_gate_;  // held around every use of mix_in_
  platform::StreamMixIn* mix_in_ = nullptr;
};

}  // namespace sonarod::viewer
