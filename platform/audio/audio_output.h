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
  // Starts pulling from `render` at StreamRate with `channels` channels. False when it is known at
  // once that there is no output device or it refuses the stream; the output is then stopped. An
  // output that connects to its device may return before the connection is made (connecting()):
  // it pulls once the device plays, or fails later through failed().
  virtual bool start(int channels, RenderFunction render) = 0;
  virtual void stop() = 0;
  // Frames of the stream heard so far: what was rendered into it minus what the sound server
  // still holds (its buffer and the device's latency). Never decreases; after a failure it stays
  // at the last frame heard.
  virtual std::int64_t played_frames() const = 0;
  // True once the stream has broken for good (the sound server went away, or the connection
  // could not be made); it pulls no more.
  virtual bool failed() const = 0;
  // True from a start() that returned before its device was reached until the stream plays or
  // fails (or stop()). Meanwhile nothing is pulled and played_frames() stays at 0.
  virtual bool connecting() const { return false; }
  // True when the stream failed before it ever played: the device was never reached (no server
  // answered), rather than lost.
  virtual bool failed_unreached() const { return false; }
};

// Makes a new output on the desktop's default device; empty where there is none to make.
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

// A sound source that adds itself into a stream (the embedded synthesiser). While attached to a
// stream its own output is off; detach() hands it back its own output.
//
// Messages can be timed to a frame of the stream (send_at): they take effect exactly at that
// frame when it is rendered, so a note placed on the recording's time line is heard with it, not
// one buffer later. The player calls send_at and cancel_from on the thread that renders the
// stream, at the start of a block before mix_into; the source's own messages may come from
// another thread meanwhile.
class StreamMixIn {
 public:
  virtual ~StreamMixIn() = default;
  virtual void attach() = 0;
  virtual void detach() = 0;
  // Adds `frames` frames of its sound into `out` (interleaved, `channels` ≥ 1 per frame, at
  // StreamRate): left into channel 0 and right into channel 1, or both into channel 0 for mono.
  // `first_frame` is the stream frame of out[0]; timed messages due up to the end of the block
  // take effect at their frame inside it (those already due at its start, at its start).
  virtual void mix_into(float* out, int frames, int channels, std::int64_t first_frame) = 0;
  // Queues the short message `packed` for stream frame `frame`.
  virtual void send_at(std::uint32_t packed, std::int64_t frame) = 0;
  // Forgets the queued messages for `frame` and later, except note-offs, which move to `frame`
  // so that no started note is left sounding. Called when the stream's content changes there.
  virtual void cancel_from(std::int64_t frame) = 0;
};

}  // namespace sonarod::platform
