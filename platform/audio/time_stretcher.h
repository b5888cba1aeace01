// Playback at another speed with the pitch kept, and the pitch moved by semitones, through the
// Rubber Band library in its real-time mode.
//
// The output stays on the recording's time: after restart() the first output frame is the input
// frame the caller starts from, and every later output frame k is input frame k × speed from
// there. The stretcher's own delay is taken up inside: restart() feeds the stretcher the audio
// just before the start (its preferred start pad) and render() drops the first output frames it
// delays by. So a position computed from the speed alone is what is heard.
//
// Rubber Band lives in the codec module, loaded when the first stretcher is made; without the
// module the stretcher renders silence (and the reason is shown once).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace sonarod::platform {

class StretcherBackend;

// Rubber Band's two engines: "finer" (R3) sounds cleaner on music and costs about twice the CPU
// of "faster" (R2).
enum class StretchEngine { Faster, Finer };

// Reads the next `frames` interleaved frames of the input into `out`.
using StretchInput = std::function<void(float* out, int frames)>;

class TimeStretcher {
 public:
  // `channels` interleaved channels at `sample_rate`; render() is never asked for more than
  // `max_block` frames at a time. Allocates everything it will need.
  TimeStretcher(int channels, int sample_rate, StretchEngine engine, int max_block = 8192);
  ~TimeStretcher();
  TimeStretcher(const TimeStretcher&) = delete;
  TimeStretcher& operator=(const TimeStretcher&) = delete;

  StretchEngine engine() const { return engine_; }
  int channels() const { return channels_; }

  // Starts anew at `speed` (input frames per output frame, 0.25..2) moved by `semitones`. Asks
  // `before` for the frames that lie just before the start (pad_frames() of them; silence before
  // a recording's start is fine) and feeds them, so the first output frame is the start's.
  void restart(double speed, int semitones, const StretchInput& before);
  // The frames restart() asks for at `speed` and `semitones`.
  int pad_frames(double speed, int semitones);
  // Fills `frames` frames of `out` (interleaved), taking input from `next` as it needs it.
  // Allocates nothing (safe on the sound server's thread).
  void render(float* out, int frames, const StretchInput& next);

 private:
  int channels_;
  StretchEngine engine_;
  std::unique_ptr<StretcherBackend> backend_;  // null when the codec module cannot be loaded
};

}  // namespace sonarod::platform
