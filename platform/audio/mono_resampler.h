// One channel of float samples from one sample rate to another (FFmpeg's resampler, in the codec
// module). The filter keeps back a few samples until it is flushed at the end.
#pragma once

#include <memory>

namespace sonarod::platform {

class ResamplerBackend;

class MonoResampler {
 public:
  MonoResampler();
  ~MonoResampler();
  MonoResampler(const MonoResampler&) = delete;
  MonoResampler& operator=(const MonoResampler&) = delete;

  // Sets up the conversion from `from_rate` to `to_rate` (Hz); false when it cannot be.
  bool open(int from_rate, int to_rate);
  bool is_open() const { return backend_ != nullptr; }
  // Enough room for what converting `input_frames` more samples can give.
  int room_for(int input_frames) const;
  // Converts `count` samples of `in` into at most `room` of `out` and gives how many it wrote.
  // A null `in` (count 0) flushes what the filter still holds: call it until it gives 0.
  int convert(const float* in, int count, float* out, int room);

 private:
  std::unique_ptr<ResamplerBackend> backend_;
};

}  // namespace sonarod::platform
