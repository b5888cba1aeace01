// The time stretcher of the codec module, on Rubber Band in its real-time mode (TimeStretcher
// tells what it does).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/codec_backends.h"

namespace RubberBand {
class RubberBandStretcher;
}

namespace sonarod::platform {

class RubberBandTimeStretcher final : public StretcherBackend {
 public:
  RubberBandTimeStretcher(int channels, int sample_rate, StretchEngine engine, int max_block);
  ~RubberBandTimeStretcher() override;

  void restart(double speed, int semitones, const StretchInput& before) override;
  int pad_frames(double speed, int semitones) override;
  void render(float* out, int frames, const StretchInput& next) override;

 private:
  void configure(double speed, int semitones);
  void feed(const StretchInput& input, int frames);

  int channels_;
  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  int max_feed_ = 0;             // frames fed to the stretcher at a time
  std::int64_t to_discard_ = 0;  // output frames of the stretcher's delay not yet dropped
  std::vector<float> interleaved_;
  std::vector<std::vector<float>> planar_;
  std::vector<float*> planar_pointers_;
};

}  // namespace sonarod::platform
