// The player's source of any recording, and the player playing decoded recordings.
#include "platform/audio/recording_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/audio/audio_player.h"
#include "tests/support/encoded_recordings.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"

namespace sonarod::platform {
namespace {

class RecordingSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.file("song.flac");
    // 24-bit samples at 48 kHz: not a file the PCM reader reads.
    ASSERT_TRUE(test_support::encode_recording(path_, "sine=frequency=441:sample_rate=48000", 2.0, 2,
                                               "-c:a flac -sample_fmt s32"));
  }
  test_support::ScratchFolder folder_;
  test_support::MessageCapture messages_;
  std::string path_;
};

// The story: a seek on the slider made the player read a little before or after the point asked
// for, so the sound ran ahead of the play line by the difference.
TEST_F(RecordingSourceTest, ReadsFromAnyFrameWhatASequentialReadingGivesThere) {
  RecordingSource sequential;
  ASSERT_EQ(sequential.open(path_), PcmOpenResult::Ok);
  const PcmFormat format = sequential.format();
  ASSERT_EQ(format.channel_count, 2);
  ASSERT_EQ(format.sample_rate, 48000);
  ASSERT_EQ(format.frame_count, 96000);
  std::vector<std::int16_t> all(96000 * 2);
  for (int first = 0; first < 96000; first += 1000) sequential.read(first, 1000, all.data() + first * 2);

  RecordingSource source;
  ASSERT_EQ(source.open(path_), PcmOpenResult::Ok);
  const struct {
    std::int64_t first;
    int frames;
  } reads[] = {{70000, 500}, {70500, 500}, {1200, 300}, {-100, 400},
               {95800, 400}, {50000, 1},   {99000, 10}, {0, 64}};
  for (const auto& r : reads) {
    std::vector<std::int16_t> got(static_cast<std::size_t>(r.frames) * 2, 123);
    source.read(r.first, r.frames, got.data());
    for (int i = 0; i < r.frames; ++i) {
      const std::int64_t frame = r.first + i;
      for (int c = 0; c < 2; ++c) {
        const std::int16_t expected = frame >= 0 && frame < 96000 ? all[frame * 2 + c] : 0;
        ASSERT_EQ(got[std::size_t(i) * 2 + c], expected) << "frame " << frame << " channel " << c;
      }
    }
  }
  // The tone is there at its level: lavfi's sine has 1/8 of full scale.
  EXPECT_NEAR(*std::max_element(all.begin(), all.end()), 4096, 2);
}

TEST_F(RecordingSourceTest, RefusesWhatNeitherReaderReads) {
  RecordingSource source;
  EXPECT_EQ(source.open(folder_.file("gone.ogg")), PcmOpenResult::CannotOpen);
  const std::string text = folder_.file("notes.ogg");
  std::ofstream(text) << "not a recording\n";
  EXPECT_EQ(source.open(text), PcmOpenResult::Unsupported);
  EXPECT_FALSE(source.is_open());
}

// An output pulled by hand, its played count set by the test.
struct HandOutput final : AudioOutput {
  bool start(int channel_count, RenderFunction function) override {
    channels = channel_count;
    render = std::move(function);
    return true;
  }
  void stop() override { render = nullptr; }
  std::int64_t played_frames() const override { return 0; }
  bool failed() const override { return false; }
  int channels = 0;
  RenderFunction render;
};

TEST_F(RecordingSourceTest, ThePlayerPlaysEveryChannelOfADecodedRecording) {
  HandOutput* output = nullptr;
  AudioPlayer player(steady_clock(), [&output]() -> std::unique_ptr<AudioOutput> {
    auto made = std::make_unique<HandOutput>();
    output = made.get();
    return made;
  });
  ASSERT_EQ(player.open(path_), PlayerOk);
  EXPECT_EQ(player.length_ms(), 2000);
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(output->channels, 2);
  ASSERT_EQ(player.play(1000), PlayerOk);
  std::vector<float> block(4410 * 2, 0.0f);
  output->render(block.data(), 4410);
  // Resampled to the stream's 44.1 kHz: a 441 Hz tone, the second channel at half the level.
  double power[2] = {0.0, 0.0};
  for (int i = 0; i < 4410; ++i) {
    for (int c = 0; c < 2; ++c) power[c] += block[std::size_t(i) * 2 + c] * block[std::size_t(i) * 2 + c];
  }
  EXPECT_NEAR(std::sqrt(power[0] / 4410), 0.125 / std::sqrt(2.0), 0.002);
  EXPECT_NEAR(power[1] / power[0], 0.25, 0.01);
  EXPECT_TRUE(messages_.texts().empty());
}

}  // namespace
}  // namespace sonarod::platform
