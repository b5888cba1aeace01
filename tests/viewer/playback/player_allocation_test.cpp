// The stream's thread allocates nothing while it renders: not for reading the recording, the
// loop's crossfade, the stretcher, nor the drawn notes handed over to it. An allocation there may
// wait for the allocator's lock while the sound server waits for the block.
//
// Every operator new of this program is counted while the test renders a block on its own thread,
// as the sound server's thread would.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/hand_output.h"
#include "tests/support/allocation_count.h"
#include "tests/support/scratch_folder.h"
#include "tools/wav_image.h"
#include "viewer/playback/audio_player.h"

namespace {

using sonarod::platform::StreamRate;
using sonarod::viewer::AudioPlayer;
using sonarod::viewer::LoopRange;
using sonarod::viewer::PlayerOk;

// Keeps the notes it is given in a fixed array, so that it allocates nothing itself.
struct FixedMixIn final : sonarod::platform::StreamMixIn {
  void attach() override {}
  void detach() override {}
  void mix_into(float*, int, int, std::int64_t) override {}
  void send_at(std::uint32_t, std::int64_t frame) override {
    if (count < frames.size()) frames[count++] = frame;
  }
  void cancel_from(std::int64_t) override {}
  std::array<std::int64_t, 256> frames{};
  std::size_t count = 0;
};

TEST(PlayerAllocation, RenderingAllocatesNothingOnTheStreamThread) {
  struct Case {
    const char* name;
    int rate;
    int channels;
    double speed;
  };
  const Case cases[] = {
      {"mono at the stream's rate", 44100, 1, 1.0},
      {"stereo resampled from 22050 Hz", 22050, 2, 1.0},
      {"six channels resampled from 48000 Hz", 48000, 6, 1.0},
      {"stretched to half speed", 44100, 1, 0.5},
  };
  test_support::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("four_seconds.wav");
    std::vector<std::int16_t> samples(static_cast<std::size_t>(4 * c.rate * c.channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i * 37) % 20000);
    ASSERT_TRUE(sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(samples, c.rate, c.channels)));

    sonarod::platform::ManualClock clock;
    test_support::HandOutput* output = nullptr;
    FixedMixIn mix_in;
    AudioPlayer player(clock, [&] {
      auto made = std::make_unique<test_support::HandOutput>();
      output = made.get();
      return made;
    });
    player.set_mix_in(&mix_in);
    ASSERT_EQ(player.open(path), PlayerOk);
    player.set_rate(c.speed, 0);
    // Round a loop of 1.0 .. 1.5 s from 1.3 s: the 100 blocks counted (at least 1.1 s of the
    // recording) go round it, crossfade included, more than once.
    player.set_loop(LoopRange{StreamRate, StreamRate * 3 / 2});
    player.play(1300);
    constexpr int Block = 1024;
    std::vector<float> block(static_cast<std::size_t>(Block) * output->channels);
    output->render(block.data(), Block);  // takes the new course (and starts the stretcher anew)

    test_support::reset_counted_allocations();
    std::int64_t rendered = Block;
    for (int k = 0; k < 100; ++k) {
      // A drawn note handed over before each block, as the play line does.
      ASSERT_TRUE(player.send_at_recording_frame(StreamRate + (k * 997) % (StreamRate / 2), 0x90));
      output->played = rendered;
      std::fill(block.begin(), block.end(), 0.0f);
      {
        test_support::CountingAllocations counting;
        output->render(block.data(), Block);
      }
      rendered += Block;
    }
    EXPECT_EQ(test_support::counted_allocations(), 0) << "operator new on the stream's thread";
    EXPECT_EQ(mix_in.count, 100u) << "every note reached the synthesiser";
    player.set_mix_in(nullptr);
  }
}

}  // namespace
