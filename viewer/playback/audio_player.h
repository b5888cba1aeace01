// The audio player: plays a recording of any format, every channel, and reports its position.
//
// Operations follow the media player of the window: open on a file, play from a position, pause,
// resume, stop, close, position and length in ms, and the result code of the last command
// (0 = success). With a sound server the sound goes through an AudioOutput pulled at StreamRate
// and the position is what is being heard (rendered minus what the server still holds); the
// embedded synthesiser can be mixed into the same stream, sample-aligned with the recording, and
// its notes timed to the recording's frames. The recording may play slower or faster with its
// pitch kept, moved by semitones, and round an A–B loop; positions stay the recording's own.
// Without a server (or with no factory, as in tests) it plays silently on its clock, so the viewer
// behaves the same headless. When the server goes away during playback the position goes on from
// the last frame heard on the clock; the next play or resume tries the server again.
//
// Every method is for the user-interface thread. The stream is rendered by a StreamRenderer on the
// output's thread; this player keeps the timeline of courses, sends each change and each timed
// note to the renderer through its queue and reads the position from what the renderer and the
// output publish, so no call here waits for a block being rendered (a seek of the decoder or the
// stretcher's work). Only the hand-over of the synthesiser (set_mix_in, close) waits for a block
// being mixed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/clock.h"
#include "platform/audio/time_stretcher.h"
#include "viewer/playback/course_timeline.h"
#include "viewer/playback/stream_renderer.h"

namespace sonarod::viewer {

enum PlayerResult : int {
  PlayerOk = 0,
  PlayerNotOpen = 1,       // a command that needs an open file while none is open
  PlayerCannotOpen = 2,    // the file is missing or unreadable
  PlayerUnsupported = 3,   // not a recording it can read
};

class AudioPlayer final : public platform::AudioPlayer {
 public:
  // `outputs` makes the real output when a file is opened; without it the player is always silent.
  explicit AudioPlayer(const platform::Clock& clock = platform::steady_clock(), platform::AudioOutputFactory outputs = {});
  ~AudioPlayer() override;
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
  bool is_open() const { return renderer_.is_open(); }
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
  double speed() const { return speed_; }
  int semitones() const { return semitones_; }
  // The A–B loop (recording frames at StreamRate, see stream_loop(); an empty range ends it), from
  // the place being rendered on. A course that is inside the loop or before it goes round it; one
  // behind it plays on. The loop is part of the course: an open file starts without one.
  void set_loop(LoopRange loop);
  LoopRange loop() const { return timeline_.current().loop; }
  // The engine of the stretcher (the next course uses it).
  void set_stretch_engine(platform::StretchEngine engine);
  platform::StretchEngine stretch_engine() const { return engine_; }
  // The loop's crossfade at its end, in stream frames.
  static constexpr int LoopCrossfadeFrames = StreamRenderer::LoopCrossfadeFrames;

  // The level of the recording in the stream (1: as it is); the drawn and clicked notes have theirs
  // in the synthesiser. A limiter keeps the sum under full scale.
  void set_recording_level(float level) { renderer_.set_recording_level(std::clamp(level, 0.0f, 4.0f)); }
  float recording_level() const { return renderer_.recording_level(); }

  // The source mixed into the stream while a file is open and audible (the synthesiser).
  void set_mix_in(platform::StreamMixIn* mix_in) override;
  // Sends `packed` through the mix-in timed to the moment the recording's frame `file_frame`
  // (at StreamRate) is heard at the current speed of play, or at once when that is already
  // rendered. False (nothing sent) unless the player plays into a stream with the mix-in in it:
  // the caller then sends the message itself.
  bool send_at_recording_frame(std::int64_t file_frame, std::uint32_t packed);
  // True when send_at_recording_frame would time its message: playing into a live stream with the
  // mix-in in it.
  bool times_mix_in() const;

 private:
  std::int64_t clock_frames() const;  // silent mode: stream frames since open
  // Where a change takes effect: the frames rendered, or on the silent clock, now.
  std::int64_t head_frame() const;
  std::int64_t heard_frames() const;
  // Brings the timeline up to what the renderer published: where the changes took effect, and
  // that those still queued take effect after what is rendered.
  void follow_renderer() const;
  std::int64_t file_frame_at(std::int64_t stream_frame) const;
  std::int64_t current_file_frame() const { return file_frame_at(head_frame()); }
  // A change at the head: a new course from `file_frame` at the current rate, round `loop`.
  void change(std::int64_t file_frame, bool running, LoopRange loop);
  void change(std::int64_t file_frame, bool running) { change(file_frame, running, loop()); }
  // Queues `command` for the renderer, in order behind those that found the queue full.
  void send(const StreamCommand& command);
  void send_waiting();
  // Stretchers the renderer no longer uses go.
  void release_stretchers();
  // A stretcher for the file's channels and the engine when the rate needs one.
  void prepare_stretcher();
  // Makes a stream on the server whose first frame plays the file from `file_frame` (running or
  // not); false when there is no server (the player stays on its clock and its course).
  bool start_output(std::int64_t file_frame, bool running);
  // Ends the stream; the renderer is idle afterwards.
  void stop_output();
  void attach_mix_in();
  void detach_mix_in();
  int finish(int result) { return result_ = result; }

  const platform::Clock& clock_;
  platform::AudioOutputFactory outputs_;
  std::unique_ptr<platform::AudioOutput> output_;
  int result_ = PlayerOk;
  bool reported_loss_ = false;  // the lost server has been reported since the last stream started

  StreamRenderer renderer_;
  mutable CourseTimeline timeline_;
  std::int64_t origin_us_ = 0;  // silent mode: clock time of stream frame 0
  double speed_ = 1.0;          // of the courses to come
  int semitones_ = 0;
  platform::StretchEngine engine_ = platform::StretchEngine::Finer;
  platform::StreamMixIn* mix_in_ = nullptr;
  bool mix_in_attached_ = false;

  // The renderer's queue, seen from here: the last change number given, the first whose frame is
  // not yet known, the commands sent in all (queued or waiting), and those that found it full.
  std::uint64_t last_change_id_ = 0;
  mutable std::uint64_t first_unplaced_id_ = 1;
  std::uint64_t commands_sent_ = 0;
  std::deque<StreamCommand> waiting_;
  // The stretcher of the courses to come, and those handed over before it with the number of
  // the command after which the renderer no longer uses them.
  std::unique_ptr<platform::TimeStretcher> stretcher_;
  std::vector<std::pair<std::uint64_t, std::unique_ptr<platform::TimeStretcher>>> retired_;
};

}  // namespace sonarod::viewer
