// The player's source of any recording.
#include "platform/audio/recording_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/support/encoded_recordings.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"

namespace sonarod::platform {
namespace {

class RecordingSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.file("song.flac");
    ASSERT_TRUE(test_support::encode_decoder_only_recording(path_));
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

}  // namespace
}  // namespace sonarod::platform
