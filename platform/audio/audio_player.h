// The audio player: plays a recording of any format, every channel, and reports its position.
//
// Operations follow the media player of the window: open on a file, play from a position, pause,
// resume, stop, close, position and length in ms, and the result code of the last command
// (0 = success). With a sound server the sound goes through an AudioOutput pulled at StreamRate
// and the position is what is being heard (rendered minus what the server still holds); the
// embedded synthesiser can be mixed into the same stream, sample-aligned with the recording, and
// its notes timed to the recording's frames. The recording may play slower or faster with its
// pitch kept, moved by semitones, and round an A–B loop; positions stay the recording's own. Without a server (or with no factory, as in tests)
// it plays silently on its clock, so the viewer behaves the same headless. When the server goes
// away during playback the position goes on from the last frame heard on the clock; the next
// play or resume tries the server again.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/clock.h"
#include "platform/audio/play_course.h"
#include "platform/audio/priority_mutex.h"
#include "platform/audio/recording_source.h"
#include "platform/audio/time_stretcher.h"

namespace sonarod::platform {

enum PlayerResult : int {
  PlayerOk = 0,
  PlayerNotOpen = 1,       // a command that needs an open file while none is open
  PlayerCannotOpen = 2,    // the file is missing or unreadable
  PlayerUnsupported = 3,   // not a recording it can read
};

class AudioPlayer {
 public:
  // `outputs` makes the real output when a file is opened; without it the player is always silent.
  explicit AudioPlayer(const Clock& clock = steady_clock(), AudioOutputFactory outputs = {});
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Opens `path`, stopped at position 0. A failure shows a message naming the file.
  int open(const std::string& path);
  // Plays from `from_ms` (clamped to 0..length).
  int play(int from_ms);
  // Plays from the current position.
  int play();
  // Pauses a playing player, resumes a paused one.
  int pause_or_resume();
  // Pauses; a paused or stopped player stays where it is.
  int pause();
  int resume();
  // Stops; the position stays.
  int stop();
  // Releases the file and the output.
  void close();

  int position_ms() const;  // what has been heard, 0..length
  // Where the recording will be `lead_ms` of the stream after what is being rendered now (what
  // is heard plus what the server holds; on the silent clock, what is heard). Messages for the
  // recording's time up to the rendered place are already late.
  int rendered_position_ms(int lead_ms = 0) const;
  int length_ms() const;    // 0 while closed
  int result() const { return result_; }
  bool is_open() const { return file_.is_open(); }
  bool is_playing() const;
  // True while the sound goes to a server; false when the player runs on its silent clock.
  bool audible() const { return output_ != nullptr && !output_->failed(); }
  // Drops a stream whose server went away, for the silent clock, with one message; the position
  // goes on from the last frame heard. Call it now and then while playing (the play line does).
  void check_output();

  // Speed (recording frames per stream frame, MinSpeed..MaxSpeed) and pitch shift in semitones
  // (−MaxSemitones..MaxSemitones), from the place being rendered on; the position stays. Kept
  // across open and close.
  void set_rate(double speed, int semitones);
  double speed() const;
  int semitones() const;
  // The A–B loop (recording frames at StreamRate; an empty range ends it), from the place being
  // rendered on. A course that is inside the loop or before it goes round it; one behind it
  // plays on. Cleared by open().
  void set_loop(LoopRange loop);
  LoopRange loop() const;
  // The engine of the stretcher (the next course uses it).
  void set_stretch_engine(StretchEngine engine);
  StretchEngine stretch_engine() const { return engine_; }
  // The loop's crossfade at its end, in stream frames.
  static constexpr int LoopCrossfadeFrames = StreamRate / 100;

  // The source mixed into the stream while a file is open and audible (the synthesiser).
  void set_mix_in(StreamMixIn* mix_in);
  // Sends `packed` through the mix-in timed to the moment the recording's frame `file_frame`
  // (at StreamRate) is heard at the current speed of play, or at once when that is already
  // rendered. False (nothing sent) unless the player plays into a stream with the mix-in in it:
  // the caller then sends the message itself.
  bool send_at_recording_frame(std::int64_t file_frame, std::uint32_t packed);
  // True when send_at_recording_frame would time its message: playing into a live stream with the
  // mix-in in it.
  bool times_mix_in() const;

 private:
  // From `stream_frame` on (frames of the output stream, at StreamRate) playback follows `course`.
  struct Segment {
    std::int64_t stream_frame;
    PlayCourse course;
  };

  std::int64_t clock_frames() const;           // silent mode: stream frames since open
  std::int64_t head_frame() const;             // where a change takes effect
  // Stream frames heard so far; read before mutex_ is taken (the output has a lock of its own
  // which its pulling thread holds while it renders, and render() takes mutex_).
  std::int64_t heard_frames() const;
  // The file frame at the head (on the silent clock: now).
  std::int64_t current_file_frame() const;
  std::int64_t file_frame_at(std::int64_t stream_frame) const;
  // A change at the head: a new course from `file_frame`, at the current rate and loop; `heard`
  // is heard_frames() read before the lock.
  void change(std::int64_t file_frame, bool running, std::int64_t heard);
  PlayCourse course_from(std::int64_t file_frame, bool running) const;
  // A stretcher for the file's channels and the engine when the rate needs one (UI thread).
  void prepare_stretcher();
  // Render thread: `frames` stream frames of the recording from `first` (recording frames; before
  // 0 and past the end read as silence), and the course's next `frames` input frames with the
  // loop's crossfade.
  void read_recording(std::int64_t first, int frames, float* out);
  void read_course(float* out, int frames);
  // Makes a stream on the server whose first frame plays the file from `file_frame` (running or
  // not); false when there is no server (the player stays on its clock and its course).
  bool start_output(std::int64_t file_frame, bool running);
  // Put the mix-in into the stream and take it out again (UI thread; they take mutex_ themselves).
  void attach_mix_in();
  void detach_mix_in();
  void render(float* out, int frames);
  int finish(int result) { return result_ = result; }

  const Clock& clock_;
  AudioOutputFactory outputs_;
  std::unique_ptr<AudioOutput> output_;
  int result_ = PlayerOk;
  bool reported_loss_ = false;  // the lost server has been reported since the last stream started

  // The stream may be pulled on another thread: render() reads what follows under this lock.
  mutable PriorityMutex mutex_;
  // Written on the UI thread under mutex_, read by render(). The mix-in is attached (its own
  // output off) before the flag is set, and the flag is cleared before it is detached.
  StreamMixIn* mix_in_ = nullptr;
  bool mix_in_attached_ = false;
  RecordingSource file_;
  int out_channels_ = 2;
  std::int64_t length_frames_ = 0;  // the file's length in stream frames
  std::int64_t origin_us_ = 0;      // silent mode: clock time of stream frame 0
  std::int64_t written_ = 0;        // stream frames rendered so far
  std::deque<Segment> segments_;    // change points, oldest first; never empty while open
  double speed_ = 1.0;              // of the courses to come
  int semitones_ = 0;
  LoopRange loop_;
  StretchEngine engine_ = StretchEngine::Finer;
  std::unique_ptr<TimeStretcher> stretcher_;
  // Bumped at every change of course; the render thread starts the course anew when it differs
  // from the one it rendered.
  std::uint64_t course_version_ = 0;
  std::uint64_t rendered_version_ = 0;
  std::int64_t course_input_ = 0;   // recording frames the current course has taken
  std::vector<std::int16_t> pcm_;   // read buffer
  std::vector<float> partner_;      // the loop's crossfade: the frames before A
};

}  // namespace sonarod::platform
