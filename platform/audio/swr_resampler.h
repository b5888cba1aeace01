// The resampler of the codec module, on FFmpeg's libswresample (MonoResampler tells what it does).
#pragma once

#include <memory>

#include "platform/audio/codec_backends.h"

struct SwrContext;

namespace sonarod::platform {

class SwrResampler final : public ResamplerBackend {
 public:
  // Null when FFmpeg cannot set up the conversion.
  static std::unique_ptr<SwrResampler> make(int from_rate, int to_rate);
  ~SwrResampler() override;

  int room_for(int input_frames) override;
  int convert(const float* in, int count, float* out, int room) override;

 private:
  SwrResampler() = default;
  SwrContext* context_ = nullptr;
};

}  // namespace sonarod::platform
