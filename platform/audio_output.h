// An audio output stream that pulls its samples, and what may be mixed into it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace sonarod::platform {

// The rate of every output stream: the embedded synthesiser runs at it, and recordings at other
// rates are resampled to it.
inline constexpr int StreamRate = 44100;  // Hz

// Fills `out` with `frames` interleaved float frames; `out` is zeroed before the call.
using RenderFunction = std::function<void(float* out, int frames)>;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts pulling from `render` at StreamRate with `channels` channels. False when there is no
  // output device or it refuses the stream; the output is then stopped.
  virtual bool start(int channels, RenderFunction render) = 0;
  virtual void stop() = 0;
  // Frames the device has actually played since start(): processed minus still buffered.
  virtual std::int64_t played_frames() const = 0;
};

// Makes a new output on the desktop's default device; empty where there is none to make.
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

// A sound source that adds itself into a stream (the embedded synthesiser). While attached to a
// stream its own output is off; detach() hands it back its own output.
class StreamMixIn {
 public:
  virtual ~StreamMixIn() = default;
  virtual void attach() = 0;
  virtual void detach() = 0;
  // Adds `frames` frames of its sound into `out` (interleaved, `channels` ≥ 1 per frame, at
  // StreamRate): left into channel 0 and right into channel 1, or both into channel 0 for mono.
  virtual void mix_into(float* out, int frames, int channels) = 0;
};

}  // namespace sonarod::platform
