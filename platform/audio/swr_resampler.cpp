/*
 * Converts one channel of float samples between two rates through a libswresample context. make()
 * hands out an object only once its context is initialised, so the other methods use context_
 * without checking it.
 */
#include "platform/audio/swr_resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace sonarod::platform {

std::unique_ptr<SwrResampler> SwrResampler::make(int from_rate, int to_rate) {
  std::unique_ptr<SwrResampler> made(new SwrResampler);
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  // On failure `made` goes out of scope and its destructor frees whatever context was allocated.
  if (swr_alloc_set_opts2(&made->context_, &mono, AV_SAMPLE_FMT_FLT, to_rate, &mono, AV_SAMPLE_FMT_FLT,
                          from_rate, 0, nullptr) < 0 ||
      swr_init(made->context_) < 0) {
    return nullptr;
  }
  return made;
}

SwrResampler::~SwrResampler() {
  swr_free(&context_);
}

int SwrResampler::room_for(int input_frames) {
  return swr_get_out_samples(context_, input_frames) + 64;
}

int SwrResampler::convert(const float* in, int count, float* out, int room) {
  auto* output = reinterpret_cast<std::uint8_t*>(out);
  const auto* input = reinterpret_cast<const std::uint8_t*>(in);
  // A null input with count 0 is libswresample's flush; output that does not fit in `room` stays
  // in the context for later calls.
  const int made = swr_convert(context_, &output, room, in != nullptr && count > 0 ? &input : nullptr,
                               in != nullptr ? count : 0);
  return made < 0 ? 0 : made;
}

}  // namespace sonarod::platform
