// The audio player with an output that pulls on a thread of its own, as the sound server's does,
// while the UI thread attaches and detaches the synthesiser, opens and closes recordings, and
// asks for the position and times notes while a block is being rendered.
//
// The story it guards: the UI thread flipped "the synthesiser is in the stream" without the lock
// the audio thread reads it under, a data race that ThreadSanitizer reports in the sanitizer
// stage. The order was wrong too: on detach the synthesiser got its own output back while the
// player's stream still mixed it in, so for a block or two the clicked notes sounded twice.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "viewer/playback/audio_player.h"
#include "tests/support/scratch_folder.h"
#include "tools/wav_image.h"

namespace {

using sonarod::platform::AudioOutput;
using sonarod::viewer::AudioPlayer;
using sonarod::platform::ManualClock;
using sonarod::viewer::PlayerOk;
using sonarod::platform::RenderFunction;
using sonarod::platform::StreamMixIn;

// Pulls blocks from its own thread, back to back, until stopped; the test asks for the first block
// that began after its request, so it waits only for what it is told.
class ThreadedOutput final : public AudioOutput {
 public:
  static constexpr int BlockFrames = 128;

  ~ThreadedOutput() override { stop(); }

  bool start(int channels, RenderFunction render) override {
    channels_ = channels;
    render_ = std::move(render);
    puller_ = std::thread([this] { pull_until_stopped(); });
    return true;
  }

  void stop() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    block_done_.notify_all();
    if (puller_.joinable()) puller_.join();
  }

  std::int64_t played_frames() const override { return 0; }
  bool failed() const override { return false; }

  // The first block whose rendering began after this call; empty once the output is stopped.
  std::vector<float> next_block() {
    std::unique_lock lock(mutex_);
    const std::uint64_t wanted = blocks_begun_ + 1;
    block_done_.wait(lock, [&] { return blocks_done_ >= wanted || stopping_; });
    if (blocks_done_ < wanted) return {};
    return latest_;
  }

  int channels() const { return channels_; }

 private:
  void pull_until_stopped() {
    std::vector<float> block;
    for (;;) {
      std::uint64_t number = 0;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        number = ++blocks_begun_;
      }
      block.assign(static_cast<std::size_t>(BlockFrames) * channels_, 0.0f);
      render_(block.data(), BlockFrames);
      {
        std::lock_guard lock(mutex_);
        latest_ = block;
        blocks_done_ = number;
      }
      block_done_.notify_all();
    }
  }

  int channels_ = 0;
  RenderFunction render_;
  std::thread puller_;
  std::mutex mutex_;
  std::condition_variable block_done_;
  bool stopping_ = false;
  std::uint64_t blocks_begun_ = 0;
  std::uint64_t blocks_done_ = 0;
  std::vector<float> latest_;
};

// Adds a constant into every sample, and counts the blocks it was asked for while detached: a
// detached synthesiser plays on its own output, so being mixed into the stream too doubles it.
// `while_detaching` runs inside detach(), where the real synthesiser starts its own output.
class CountingMixIn final : public StreamMixIn {
 public:
  static constexpr float Level = 0.25f;

  void attach() override { attached = true; }
  void detach() override {
    attached = false;
    if (while_detaching) while_detaching();
  }
  void send_at(std::uint32_t, std::int64_t) override {}
  void cancel_from(std::int64_t) override {}
  void mix_into(float* out, int frames, int channels, std::int64_t) override {
    if (!attached) ++mixed_while_detached;
    for (int i = 0; i < frames * channels; ++i) out[i] += Level;
  }

  std::atomic<bool> attached{false};
  std::atomic<int> mixed_while_detached{0};
  std::function<void()> while_detaching;
};

// A synthesiser whose mixing the test can hold: while held, the stream's thread stays inside a
// block, as it does while the decoder seeks (up to about 70 ms into a long MP3) or the stretcher
// works. It remembers the notes it is given.
class HeldMixIn final : public StreamMixIn {
 public:
  void attach() override {}
  void detach() override {}
  void cancel_from(std::int64_t) override {}
  void send_at(std::uint32_t packed, std::int64_t frame) override {
    std::lock_guard lock(mutex_);
    timed_.push_back({frame, packed});
  }
  void mix_into(float*, int, int, std::int64_t first_frame) override {
    std::unique_lock lock(mutex_);
    if (!holding_) return;
    held_at_ = first_frame;
    inside_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !holding_; });
    inside_ = false;
  }

  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  // True once a block is held inside mix_into (false after `limit`, a guard against hanging).
  bool wait_until_inside(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return inside_; });
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    changed_.notify_all();
  }
  std::int64_t held_at() {
    std::lock_guard lock(mutex_);
    return held_at_;
  }
  std::vector<std::pair<std::int64_t, std::uint32_t>> timed() {
    std::lock_guard lock(mutex_);
    return timed_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool inside_ = false;
  std::int64_t held_at_ = -1;
  std::vector<std::pair<std::int64_t, std::uint32_t>> timed_;
};

// Every sample of `block` equals `level`; on failure names the first one that does not.
::testing::AssertionResult all_samples_are(const std::vector<float>& block, float level) {
  if (block.empty()) return ::testing::AssertionFailure() << "empty block";
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (block[i] != level) return ::testing::AssertionFailure() << "sample " << i << " is " << block[i];
  }
  return ::testing::AssertionSuccess();
}

class AudioPlayerThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stopped player renders nothing of the file, so the stream holds the mix-in alone.
    const std::vector<std::int16_t> silence(44100, 0);
    ASSERT_TRUE(sonarod::tools::write_bytes(
        path, sonarod::tools::make_wav_image(silence, 44100, 1)));
  }

  test_support::ScratchFolder folder;
  const std::string path = folder.file("one_second.wav");
  ManualClock clock;
  CountingMixIn synth;  // outlives the player, which may still hold it
  ThreadedOutput* output = nullptr;
  AudioPlayer player{clock, [this] {
                       auto made = std::make_unique<ThreadedOutput>();
                       output = made.get();
                       return made;
                     }};
};

TEST_F(AudioPlayerThreadTest, AttachingAndDetachingWhileTheStreamPullsTakesEffectFromTheNextBlock) {
  ASSERT_EQ(player.open(path), PlayerOk);
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(output->channels(), 2);
  EXPECT_TRUE(all_samples_are(output->next_block(), 0.0f)) << "no mix-in yet";
  // The stream goes on while the synthesiser takes its own output back; none of those blocks may
  // mix it in.
  synth.while_detaching = [this] { output->next_block(); };

  for (int round = 0; round < 200; ++round) {
    player.set_mix_in(&synth);
    ASSERT_TRUE(synth.attached);
    ASSERT_TRUE(all_samples_are(output->next_block(), CountingMixIn::Level))
        << "round " << round << ": the block after attaching carries the synthesiser";

    player.set_mix_in(nullptr);
    ASSERT_FALSE(synth.attached);
    ASSERT_TRUE(all_samples_are(output->next_block(), 0.0f))
        << "round " << round << ": the block after detaching is silent";
  }
  EXPECT_EQ(synth.mixed_while_detached, 0) << "the stream mixed in a synthesiser playing on its own output";
}

TEST_F(AudioPlayerThreadTest, OpeningAndClosingMovesTheSynthesiserInAndOutOfTheStream) {
  player.set_mix_in(&synth);
  EXPECT_FALSE(synth.attached) << "no stream to join while nothing is open";

  for (int round = 0; round < 50; ++round) {
    ASSERT_EQ(player.open(path), PlayerOk);
    ASSERT_TRUE(synth.attached);
    ASSERT_TRUE(all_samples_are(output->next_block(), CountingMixIn::Level))
        << "round " << round << ": the stream of a newly opened file carries the synthesiser";
    player.close();
    ASSERT_FALSE(synth.attached) << "round " << round << ": closing hands the synthesiser its own output";
  }
  EXPECT_EQ(synth.mixed_while_detached, 0) << "the stream mixed in a synthesiser playing on its own output";
}

// The story: the player rendered the stream under the one lock the user-interface thread took to
// read the position and to time each drawn note, so the window stood still for as long as a block
// took: a decoder seeking into a long MP3, the stretcher at work.
TEST_F(AudioPlayerThreadTest, PositionAndTimedNotesDoNotWaitForABlockBeingRendered) {
  using namespace std::chrono_literals;
  HeldMixIn held;
  ASSERT_EQ(player.open(path), PlayerOk);
  player.set_mix_in(&held);
  ASSERT_EQ(player.play(0), PlayerOk);
  held.hold();
  ASSERT_TRUE(held.wait_until_inside(30s)) << "the stream never rendered a block";

  struct Answers {
    int position_ms = -1;
    int rendered_ms = -1;
    bool timed = false;
    bool playing = false;
  };
  // Far past anything rendered yet: the note is timed at its frame, not at once.
  constexpr std::int64_t NoteFrame = 40000;
  std::future<Answers> asked = std::async(std::launch::async, [&] {
    Answers answers;
    answers.position_ms = player.position_ms();
    answers.rendered_ms = player.rendered_position_ms(60);
    answers.timed = player.send_at_recording_frame(NoteFrame, 0x91);
    answers.playing = player.is_playing();
    return answers;
  });
  // Generous: the calls take microseconds; the guard only keeps a failing run from hanging.
  const bool answered_while_held = asked.wait_for(10s) == std::future_status::ready;
  const std::int64_t held_at = held.held_at();
  held.release();
  ASSERT_TRUE(answered_while_held) << "the user-interface thread waited for the block being rendered";
  const Answers answers = asked.get();
  EXPECT_TRUE(answers.timed) << "playing into a stream with the synthesiser in it";
  EXPECT_TRUE(answers.playing);
  EXPECT_GE(answers.position_ms, 0);
  EXPECT_LE(answers.position_ms, 1000);
  EXPECT_GE(answers.rendered_ms, answers.position_ms);

  // The note reaches the synthesiser with the next block, at its frame on the course.
  ASSERT_GE(held_at, 0);
  output->next_block();
  const std::vector<std::pair<std::int64_t, std::uint32_t>> timed = held.timed();
  ASSERT_EQ(timed.size(), 1u);
  EXPECT_EQ(timed[0].second, 0x91u);
  EXPECT_GE(timed[0].first, NoteFrame) << "the course began at stream frame 0 or later";
  EXPECT_LE(timed[0].first, held_at + ThreadedOutput::BlockFrames + NoteFrame)
      << "and no later than the block after the held one";
  player.set_mix_in(nullptr);
}

}  // namespace
