// The audio player: plays a recording of any format, every channel, and reports its position.
//
// Operations follow the media player of the window: open on a file, play from a position, pause,
// resume, stop, close, position and length in ms, and the result code of the last command
// (0 = success). With an output device the sound goes through an AudioOutput pulled at StreamRate
// and the position is what the device has played; the embedded synthesiser can be mixed into the
// same stream, sample-aligned with the recording. Without a device (or with no factory, as in
// tests) it plays silently on its clock, so the viewer behaves the same headless.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/recording_source.h"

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
  int length_ms() const;    // 0 while closed
  int result() const { return result_; }
  bool is_open() const { return file_.is_open(); }
  bool is_playing() const;
  // True while the sound goes to a device; false when the player runs on its silent clock.
  bool audible() const { return output_ != nullptr; }

  // The source mixed into the stream while a file is open and audible (the synthesiser).
  void set_mix_in(StreamMixIn* mix_in);

 private:
  // From `stream_frame` on (frames of the output stream, at StreamRate), the file position is
  // `file_frame` (in stream frames too) and moves on with the stream while `running`.
  struct Segment {
    std::int64_t stream_frame;
    std::int64_t file_frame;
    bool running;
  };

  std::int64_t clock_frames() const;           // silent mode: stream frames since open
  std::int64_t head_frame() const;             // where a change takes effect
  std::int64_t file_frame_at(std::int64_t stream_frame) const;
  void change(std::int64_t file_frame, bool running);
  // Put the mix-in into the stream and take it out again (UI thread; they take mutex_ themselves).
  void attach_mix_in();
  void detach_mix_in();
  void render(float* out, int frames);
  int finish(int result) { return result_ = result; }

  const Clock& clock_;
  AudioOutputFactory outputs_;
  std::unique_ptr<AudioOutput> output_;
  int result_ = PlayerOk;

  // The stream may be pulled on another thread: render() reads what follows under this lock.
  mutable std::mutex mutex_;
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
  std::vector<std::int16_t> pcm_;   // read buffer
};

}  // namespace sonarod::platform
