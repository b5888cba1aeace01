// The stream's mix: the recording at its level, the notes on top, and a limiter that keeps the sum
// under full scale however loud both are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tools/wav_image.h"
#include "viewer/playback/stream_renderer.h"

namespace sonarod::viewer {
namespace {

// Notes as loud as a synthesiser turned up all the way: `value` added to every sample.
class LoudNotes final : public platform::StreamMixIn {
 public:
  explicit LoudNotes(float value) : value_(value) {}
  void attach() override {}
  void detach() override {}
  void mix_into(float* out, int frames, int channels, std::int64_t) override {
    for (int i = 0; i < frames * channels; ++i) out[i] += (i / channels) % 50 < 25 ? value_ : -value_;
  }
  void send_at(std::uint32_t, std::int64_t) override {}
  void cancel_from(std::int64_t) override {}

 private:
  float value_;
};

class StreamMix : public ::testing::Test {
 protected:
  // Three seconds of a full-scale square wave, stereo.
  void SetUp() override {
    std::vector<std::int16_t> samples(2 * 3 * 44100);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 2) % 100 < 50 ? 32767 : -32767;
    ASSERT_TRUE(tools::write_bytes(folder.file("loud.wav"), tools::make_wav_image(samples, 44100, 2)));
    ASSERT_EQ(renderer.open(folder.file("loud.wav")), platform::PcmOpenResult::Ok);
    PlayCourse course;
    course.running = true;
    renderer.restart(course, nullptr);
  }
  // The peak of the next `frames` frames.
  float render_peak(int frames) {
    std::vector<float> out(std::size_t(frames) * std::size_t(renderer.channels()), 0.0f);
    renderer.render(out.data(), frames);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
  }

  test_support::ScratchFolder folder;
  StreamRenderer renderer;
};

TEST_F(StreamMix, TheRecordingPlaysAtItsLevel) {
  renderer.set_recording_level(0.25f);
  EXPECT_NEAR(render_peak(4410), 0.25f, 1e-3);
  renderer.set_recording_level(1.0f);
  EXPECT_NEAR(render_peak(4410), StreamRenderer::LimiterCeiling, 1e-3) << "full scale meets the ceiling";
}

// A full-scale recording with loud notes on top would reach 1.9: the stream never passes the
// ceiling, in any pull, and once the notes stop the recording comes back to its level.
TEST_F(StreamMix, LoudNotesOverALoudRecordingNeverClip) {
  LoudNotes notes(0.9f);
  renderer.set_mix_in(&notes);
  float loudest = 0.0f;
  for (int pull = 0; pull < 20; ++pull) loudest = std::max(loudest, render_peak(1000 + 37 * pull));
  EXPECT_LE(loudest, StreamRenderer::LimiterCeiling * (1.0f + 1e-6f));
  EXPECT_LT(loudest, 1.0f) << "never full scale";
  EXPECT_GT(loudest, 0.9f) << "limited, not silenced";
  renderer.set_mix_in(nullptr);
  renderer.set_recording_level(0.5f);
  render_peak(22050);  // the limiter lets go over about 100 ms
  EXPECT_NEAR(render_peak(2205), 0.5f, 0.01f);
}

}  // namespace
}  // namespace sonarod::viewer
