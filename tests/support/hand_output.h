// Stream doubles for the audio player: an output the test pulls by hand, with the device's played
// count set by the test, and a mix-in that remembers the timed messages it is given.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/audio/audio_output.h"

namespace test_support {

struct HandOutput final : sonarod::platform::AudioOutput {
  bool start(int channel_count, sonarod::platform::RenderFunction function) override {
    channels = channel_count;
    render = std::move(function);
    return true;
  }
  void stop() override { render = nullptr; }
  std::int64_t played_frames() const override { return played; }
  bool failed() const override { return broken || unreached; }
  bool connecting() const override { return still_connecting; }
  bool failed_unreached() const override { return unreached; }

  std::vector<float> pull(int frames) {
    std::vector<float> block(static_cast<std::size_t>(frames) * channels, 0.0f);
    render(block.data(), frames);
    return block;
  }
  int channels = 0;
  sonarod::platform::RenderFunction render;
  std::int64_t played = 0;
  bool broken = false;
  bool still_connecting = false;  // started, the device not reached yet
  bool unreached = false;         // failed before it ever played: no server answered
};

// Remembers the timed messages it is given and where the stream's content changed.
struct TimingMixIn final : sonarod::platform::StreamMixIn {
  void attach() override {}
  void detach() override {}
  void mix_into(float*, int, int, std::int64_t) override {}
  void send_at(std::uint32_t packed, std::int64_t frame) override { timed.push_back({frame, packed}); }
  void cancel_from(std::int64_t frame) override { cancelled_from.push_back(frame); }
  std::vector<std::pair<std::int64_t, std::uint32_t>> timed;
  std::vector<std::int64_t> cancelled_from;
};

}  // namespace test_support
