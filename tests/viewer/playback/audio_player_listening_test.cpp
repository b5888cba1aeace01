// Playback heard through a real sound server: the player's stream recorded from the null sink's
// monitor is compared with the file, and the position the player reports with what was heard
// when it reported it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "viewer/playback/audio_player.h"
#include "platform/audio/clock.h"
#include "platform/media/pulse_audio_output.h"
#include "tests/support/listener.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tools/wav_image.h"

namespace {

using sonarod::viewer::AudioPlayer;
using test_support::Clock;
using test_support::Listener;
using namespace std::chrono_literals;

constexpr int Rate = 44100;

// Mono noise that never repeats, so any stretch of it is found in one place only; its first
// sample is loud, so the start is easy to find in what is heard.
std::vector<std::int16_t> noise(int seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds) * Rate);
  std::uint32_t state = 12345;
  for (auto& s : samples) {
    state = state * 1664525u + 1013904223u;
    s = static_cast<std::int16_t>(static_cast<int>(state >> 16) % 24001 - 12000);
  }
  samples[0] = 20000;
  return samples;
}

std::vector<float> as_float(const std::vector<std::int16_t>& samples) {
  std::vector<float> out(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) out[i] = samples[i] / 32768.0f;
  return out;
}

// The file position heard at `t`, in ms, when file sample 0 was heard as recorded sample `start`.
double heard_ms(const Listener& listener, Clock::time_point t, std::int64_t start) {
  return double(listener.sample_at(t) - start) * 1000.0 / Rate;
}

// Where recorded sample `at` lies in the file: the file sample near `guess` (± `range`) whose
// stretch matches best, and how well.
struct Match {
  std::int64_t file_sample = -1;
  double score = 0;
};
Match find_in_file(const std::vector<float>& heard, std::int64_t at, const std::vector<float>& file,
                   std::int64_t guess, int range) {
  Match best;
  for (std::int64_t f = std::max<std::int64_t>(0, guess - range); f <= guess + range; ++f) {
    const double score = test_support::correlation(heard, at, file, f, 2205);
    if (score > best.score) best = {f, score};
  }
  return best;
}

class Listening : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_SOUND_SERVER();
    samples_ = noise(24);
    file_ = as_float(samples_);
    path_ = folder_.file("noise.wav");
    ASSERT_TRUE(sonarod::tools::write_bytes(path_, sonarod::tools::make_wav_image(samples_, Rate, 1)));
    std::string error;
    ASSERT_TRUE(listener_.start(error)) << error;
  }

  test_support::ScratchFolder folder_;
  test_support::MessageCapture messages_;
  std::vector<std::int16_t> samples_;
  std::vector<float> file_;
  std::string path_;
  Listener listener_;
};

TEST_F(Listening, WhatIsHeardIsTheFileAndThePositionIsWhereTheSoundIs) {
  AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
  ASSERT_EQ(player.open(path_), sonarod::viewer::PlayerOk);
  ASSERT_TRUE(player.audible());
  ASSERT_EQ(player.play(0), sonarod::viewer::PlayerOk);
  struct Report {
    Clock::time_point at;
    int position_ms;
  };
  std::vector<Report> reports;
  const Clock::time_point end = Clock::now() + 20s;
  while (Clock::now() < end) {
    const Clock::time_point asked = Clock::now();
    const int position = player.position_ms();
    const Clock::time_point answered = Clock::now();
    // A report the scheduler held up on the way cannot say when it was true; leave it out.
    if (answered - asked < 1ms) reports.push_back({asked + (answered - asked) / 2, position});
    std::this_thread::sleep_for(10ms);  // the pace of a play line
  }
  player.close();
  listener_.stop();
  const std::vector<float> heard = listener_.samples();

  const std::int64_t start = test_support::first_at_least(heard, 0.5f);
  ASSERT_GE(start, 0) << "the file was never heard";
  // Every second of the file is heard, in order, with nothing lost or added on the way.
  for (int second = 0; second < 19; ++second) {
    const std::int64_t k = start + std::int64_t{second} * Rate;
    EXPECT_GT(test_support::correlation(heard, k, file_, std::int64_t{second} * Rate, Rate / 2), 0.99)
        << "second " << second << " is not what the file holds there";
  }
  // The reported position against what was heard at that moment, over the 20 s.
  std::vector<double> lags;
  for (const Report& r : reports) {
    if (r.position_ms < 300) continue;  // the first reports come before the first sound
    lags.push_back(heard_ms(listener_, r.at, start) - r.position_ms);
  }
  ASSERT_GT(lags.size(), 1000u);
  const test_support::Spread lag = test_support::spread_of(lags);
  RecordProperty("lag_median_ms", std::to_string(lag.median));
  RecordProperty("lag_spread_ms", std::to_string(lag.width()));
  std::printf("position behind the sound: median %.1f ms, 10-90 %% %.1f .. %.1f ms\n", lag.median, lag.p10, lag.p90);
  EXPECT_LE(std::fabs(lag.median), 20.0);
  EXPECT_LE(lag.width(), 10.0);
}

TEST_F(Listening, PauseFallsSilentAtOnceAndJumpsAndReplaysAreHeardAtTheirPlace) {
  AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
  ASSERT_EQ(player.open(path_), sonarod::viewer::PlayerOk);
  ASSERT_TRUE(player.audible());
  const auto play_until = [&](int position_ms) {
    while (player.position_ms() < position_ms) std::this_thread::sleep_for(2ms);
  };
  const auto listen_for = [&](std::chrono::milliseconds span) {
    const Clock::time_point until = Clock::now() + span;
    while (Clock::now() < until) std::this_thread::sleep_for(5ms);
  };

  player.play(0);
  play_until(1000);
  const Clock::time_point paused_at = Clock::now();
  player.pause();
  const int paused_position = player.position_ms();
  listen_for(400ms);

  const Clock::time_point jumped_at = Clock::now();
  const int target_ms = paused_position + 5000;
  player.play(target_ms);  // +5 s
  listen_for(600ms);

  player.stop();
  listen_for(200ms);
  const Clock::time_point replayed_at = Clock::now();
  player.play(0);
  listen_for(500ms);
  player.close();
  listener_.stop();
  const std::vector<float> heard = listener_.samples();

  // Pause: the last sound is heard within 60 ms of the command.
  const std::int64_t pause_sample = listener_.sample_at(paused_at);
  const std::int64_t jump_sample = listener_.sample_at(jumped_at);
  std::int64_t last_sound = -1;
  for (std::int64_t k = pause_sample; k < jump_sample; ++k) {
    if (std::fabs(heard[std::size_t(k)]) > 1e-4f) last_sound = k;
  }
  const double silent_after_ms = double(last_sound - pause_sample) * 1000.0 / Rate;
  std::printf("pause heard after %.1f ms\n", silent_after_ms);
  EXPECT_LE(silent_after_ms, 60.0);
  EXPECT_GT(jump_sample - last_sound, Rate / 5) << "sound went on after the pause";

  // The jump: what is heard next is the file from the new place on.
  const std::int64_t jump_heard = test_support::first_at_least(heard, 1e-3f, jump_sample);
  ASSERT_GE(jump_heard, 0);
  const Match jump = find_in_file(heard, jump_heard + 441, file_, std::int64_t{target_ms} * Rate / 1000 + 441, 200);
  EXPECT_GT(jump.score, 0.99);
  EXPECT_NEAR(double(jump.file_sample - 441) * 1000.0 / Rate, target_ms, 1.0);
  EXPECT_LE(double(jump_heard - jump_sample) * 1000.0 / Rate, 80.0) << "the jump was heard late";

  // Stop, then play again: the file from its start.
  const std::int64_t replay_sample = listener_.sample_at(replayed_at);
  const std::int64_t replay_heard = test_support::first_at_least(heard, 0.5f, replay_sample);
  ASSERT_GE(replay_heard, 0);
  EXPECT_GT(test_support::correlation(heard, replay_heard, file_, 0, Rate / 4), 0.99);
}

// Seeks, speed and pitch changes, PAUSE, resume and STOP while a tone plays: each is heard as a
// short fade, never as a step larger than the tone's own from one sample to the next.
TEST_F(Listening, ChangesWhilePlayingAreHeardWithoutAClick) {
  // 441 Hz (a period of 100 samples) at 0.37 of full scale: from sample to sample it moves by
  // 0.023 at most; a cut at a random phase steps by 0.23 on average.
  std::vector<std::int16_t> tone(std::size_t(6) * Rate);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * double(i) / 100.0));
  const std::string path = folder_.file("tone.wav");
  ASSERT_TRUE(sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(tone, Rate, 1)));
  AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
  ASSERT_EQ(player.open(path), sonarod::viewer::PlayerOk);
  ASSERT_TRUE(player.audible());
  const auto listen_for = [](std::chrono::milliseconds span) {
    const Clock::time_point until = Clock::now() + span;
    while (Clock::now() < until) std::this_thread::sleep_for(5ms);
  };
  player.play(0);
  while (player.position_ms() < 200) std::this_thread::sleep_for(2ms);
  struct Change {
    const char* name;
    Clock::time_point at;
  };
  std::vector<Change> changes;
  const auto change = [&](const char* name, const std::function<void()>& what) {
    changes.push_back({name, Clock::now()});
    what();
    listen_for(250ms);
  };
  change("seek", [&] { player.play(1237); });
  change("speed", [&] { player.set_rate(0.5, 0); });
  change("pitch", [&] { player.set_rate(1.0, 3); });
  change("pause", [&] { player.pause(); });
  change("resume", [&] { player.resume(); });
  change("seek back", [&] { player.play(613); });
  change("stop", [&] { player.stop(); });
  player.close();
  listener_.stop();
  const std::vector<float> heard = listener_.samples();

  const float own_step = 12000 / 32768.0f * 2 * float(M_PI) / 100;
  for (const Change& c : changes) {
    // The change is heard within the stream's latency; the 200 ms after the command hold it.
    const std::int64_t from = listener_.sample_at(c.at);
    const std::int64_t to = std::min<std::int64_t>(from + Rate / 5, std::int64_t(heard.size()));
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from + Rate / 10) << c.name << " was not heard";
    float largest = 0;
    for (std::int64_t i = from + 1; i < to; ++i) {
      largest = std::max(largest, std::fabs(heard[std::size_t(i)] - heard[std::size_t(i - 1)]));
    }
    std::printf("%s: largest step %.3f (the tone's own %.3f)\n", c.name, largest, own_step);
    EXPECT_LT(largest, 2 * own_step) << "a click at the " << c.name;
  }
}

}  // namespace

namespace {

// A sound server of the test's own (scripts/sound-server), which the test may kill.
class OwnServer {
 public:
  explicit OwnServer(std::string folder) : folder_(std::move(folder)) {}
  ~OwnServer() { run("stop"); }
  // The server's address, or empty when it did not start.
  std::string start() {
    const std::string command = std::string(SONAROD_SOURCE_DIR) + "/scripts/sound-server start " + folder_;
    std::FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return {};
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, out) != nullptr;
    if (::pclose(out) != 0 || !got) return {};
    std::string address(line);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    return address;
  }
  void kill_hard() {
    std::FILE* pid_file = std::fopen((folder_ + "/pulse/pid").c_str(), "r");
    ASSERT_NE(pid_file, nullptr);
    long pid = 0;
    ASSERT_EQ(std::fscanf(pid_file, "%ld", &pid), 1);
    std::fclose(pid_file);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  }

 private:
  void run(const char* what) {
    const std::string command = std::string(SONAROD_SOURCE_DIR) + "/scripts/sound-server " + what + " " + folder_;
    [[maybe_unused]] const int ignored = std::system(command.c_str());
  }
  std::string folder_;
};

// Plays on from `player`'s position for `span`, as the play line does; the positions seen.
std::vector<int> follow(AudioPlayer& player, std::chrono::milliseconds span) {
  std::vector<int> seen;
  const Clock::time_point until = Clock::now() + span;
  while (Clock::now() < until) {
    player.check_output();
    seen.push_back(player.position_ms());
    std::this_thread::sleep_for(5ms);
  }
  return seen;
}

// Follows the player until it has played `position_ms` (true), or for 5 s at most.
bool play_until(AudioPlayer& player, int position_ms) {
  const Clock::time_point limit = Clock::now() + 5s;
  while (player.position_ms() < position_ms) {
    if (Clock::now() > limit) return false;
    player.check_output();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

bool never_back(const std::vector<int>& positions) {
  return std::is_sorted(positions.begin(), positions.end());
}

TEST(SoundServerFaults, WithoutAServerThePlayerRunsSilentlyOnItsClock) {
  test_support::ScratchFolder folder;
  test_support::MessageCapture messages;
  ::setenv("PULSE_SERVER", ("unix:" + folder.file("no-server")).c_str(), 1);
  const std::string path = folder.file("tone.wav");
  ASSERT_TRUE(sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(noise(2), Rate, 1)));
  AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
  ASSERT_EQ(player.open(path), sonarod::viewer::PlayerOk);
  EXPECT_FALSE(player.audible());
  ASSERT_EQ(player.play(0), sonarod::viewer::PlayerOk);
  const std::vector<int> seen = follow(player, 300ms);
  EXPECT_TRUE(never_back(seen));
  EXPECT_NEAR(seen.back(), 300, 60);
  EXPECT_TRUE(messages.texts().empty());
}

TEST(SoundServerFaults, ServerKilledDuringPlaybackTheLineGoesOnAndPlayUsesTheServerWhenItIsBack) {
  test_support::ScratchFolder folder;
  test_support::MessageCapture messages;
  OwnServer server(folder.file("server"));
  const std::string address = server.start();
  if (address.empty()) {
    if (test_support::sound_server_required()) FAIL() << "could not start a sound server";
    GTEST_SKIP() << "no PulseAudio server program";
  }
  ::setenv("PULSE_SERVER", address.c_str(), 1);
  const std::string path = folder.file("noise.wav");
  ASSERT_TRUE(sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(noise(10), Rate, 1)));
  AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
  ASSERT_EQ(player.open(path), sonarod::viewer::PlayerOk);
  ASSERT_TRUE(player.audible());
  player.play(0);
  // A sink that was idle may take a moment before it plays the first sound.
  ASSERT_TRUE(play_until(player, 300));
  const std::vector<int> before = follow(player, 100ms);

  server.kill_hard();
  const std::vector<int> after = follow(player, 800ms);
  EXPECT_FALSE(player.audible());
  EXPECT_TRUE(never_back(after));
  EXPECT_GE(after.front(), before.back());
  EXPECT_NEAR(after.back() - after.front(), 800, 120) << "the line must go on in real time";
  ASSERT_EQ(messages.texts().size(), 1u) << "one message about the lost server";

  ASSERT_FALSE(server.start().empty());
  const int at = player.position_ms();
  ASSERT_EQ(player.play(at), sonarod::viewer::PlayerOk);
  EXPECT_TRUE(player.audible());
  const std::vector<int> again = follow(player, 300ms);
  EXPECT_TRUE(never_back(again));
  EXPECT_NEAR(again.back() - at, 300, 80);
  EXPECT_EQ(messages.texts().size(), 1u);
}

}  // namespace
