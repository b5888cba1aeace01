// The codec module's one exported function: the makers of its decoder, stretcher and resampler.
// Everything else in the module is hidden, so it never stands in for the program's own code.
#include "platform/audio/codec_backends.h"
#include "platform/audio/ffmpeg_decoder.h"
#include "platform/audio/rubber_band_stretcher.h"
#include "platform/audio/swr_resampler.h"

namespace {

using namespace sonarod::platform;

std::unique_ptr<DecoderBackend> make_decoder() {
  return std::make_unique<FfmpegDecoder>();
}

std::unique_ptr<StretcherBackend> make_stretcher(int channels, int sample_rate, StretchEngine engine,
                                                 int max_block) {
  return std::make_unique<RubberBandTimeStretcher>(channels, sample_rate, engine, max_block);
}

std::unique_ptr<ResamplerBackend> make_resampler(int from_rate, int to_rate) {
  return SwrResampler::make(from_rate, to_rate);
}

constexpr CodecModule Module{make_decoder, make_stretcher, make_resampler};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CodecModule* sonarod_codec_module() {
  return &Module;
}
