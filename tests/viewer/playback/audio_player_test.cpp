// The audio player: opening, the position on the silent clock, and what it renders into a stream.
#include "viewer/playback/audio_player.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>

#include "tests/support/encoded_recordings.h"
#include "tests/support/hand_output.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tools/wav_image.h"

namespace {

using sonarod::viewer::AudioPlayer;
using sonarod::platform::ManualClock;
using namespace sonarod::tools;
using test_support::HandOutput;
using test_support::TimingMixIn;

std::vector<std::int16_t> ramp(int count, int step = 1) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) samples[std::size_t(i)] = static_cast<std::int16_t>((i * step) % 30000);
  return samples;
}

void write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int rate, int channels) {
  ASSERT_TRUE(write_bytes(path, make_wav_image(samples, rate, channels)));
}

struct ConstantMixIn final : sonarod::platform::StreamMixIn {
  void attach() override { attached = true; }
  void detach() override { attached = false; }
  void mix_into(float* out, int frames, int channels, std::int64_t) override {
    for (int i = 0; i < frames * channels; ++i) out[i] += 0.25f;
  }
  void send_at(std::uint32_t, std::int64_t) override {}
  void cancel_from(std::int64_t) override {}
  bool attached = false;
};

class AudioPlayerTest : public ::testing::Test {
 protected:
  test_support::ScratchFolder folder;
  test_support::MessageCapture messages;
  ManualClock clock;
};

TEST_F(AudioPlayerTest, RefusesMissingAndNonPcmFilesWithAMessageNamingThem) {
  AudioPlayer player(clock);
  const std::string missing = folder.file("gone.wav");
  EXPECT_EQ(player.open(missing), sonarod::viewer::PlayerCannotOpen);
  EXPECT_EQ(player.result(), sonarod::viewer::PlayerCannotOpen);

  // A WAV file that states no channels: neither the PCM reader nor the decoder plays it (an 8-bit
  // file is decoded and played now).
  const std::string eight_bit = folder.file("eight.wav");
  Bytes chunks;
  append_chunk(chunks, "fmt ", fmt_payload(0, 44100, 8));
  append_chunk(chunks, "data", Bytes(100, 0x80));
  ASSERT_TRUE(write_bytes(eight_bit, riff_wave(chunks)));
  EXPECT_EQ(player.open(eight_bit), sonarod::viewer::PlayerUnsupported);
  EXPECT_FALSE(player.is_open());

  ASSERT_EQ(messages.texts().size(), 2u);
  EXPECT_NE(messages.texts()[0].find(missing), std::string::npos);
  EXPECT_NE(messages.texts()[1].find(eight_bit), std::string::npos);
  // Commands on a closed player fail with their own code.
  EXPECT_EQ(player.play(0), sonarod::viewer::PlayerNotOpen);
  EXPECT_EQ(player.position_ms(), 0);
  EXPECT_EQ(player.length_ms(), 0);
}

TEST_F(AudioPlayerTest, LengthFollowsEveryChannelAndTheRealRate) {
  struct Case {
    int rate, channels, frames, length_ms;
  };
  for (const Case& c : {Case{44100, 1, 44100 * 2 + 441, 2010}, Case{22050, 2, 22050 * 3, 3000},
                        Case{48000, 6, 4800, 100}}) {
    const std::string path = folder.file("len.wav");
    write_wav(path, std::vector<std::int16_t>(std::size_t(c.frames) * c.channels, 0), c.rate, c.channels);
    AudioPlayer player(clock);
    ASSERT_EQ(player.open(path), sonarod::viewer::PlayerOk);
    EXPECT_EQ(player.length_ms(), c.length_ms) << c.rate << " Hz, " << c.channels << " channels";
  }
}

TEST_F(AudioPlayerTest, SilentClockRunsPausesResumesAndStopsAtTheEnd) {
  const std::string path = folder.file("two_seconds.wav");
  write_wav(path, std::vector<std::int16_t>(88200, 0), 44100, 1);
  AudioPlayer player(clock);
  ASSERT_EQ(player.open(path), sonarod::viewer::PlayerOk);
  EXPECT_FALSE(player.audible());
  clock.advance_ms(500);
  EXPECT_EQ(player.position_ms(), 0) << "an opened player waits for play";

  ASSERT_EQ(player.play(0), sonarod::viewer::PlayerOk);
  clock.advance_ms(1234);
  EXPECT_EQ(player.position_ms(), 1234);
  player.pause();
  clock.advance_ms(300);
  EXPECT_EQ(player.position_ms(), 1234);
  player.resume();
  clock.advance_ms(20);
  EXPECT_EQ(player.position_ms(), 1254);
  clock.advance_ms(5000);
  EXPECT_EQ(player.position_ms(), 2000) << "the position rests at the end";

  player.play(700);
  EXPECT_EQ(player.position_ms(), 700);
  player.stop();
  clock.advance_ms(100);
  EXPECT_EQ(player.position_ms(), 700);
  player.play();
  clock.advance_ms(100);
  EXPECT_EQ(player.position_ms(), 800);
  player.play(99999);
  EXPECT_EQ(player.position_ms(), 2000);
  player.play(-50);
  EXPECT_EQ(player.position_ms(), 0);
}

TEST_F(AudioPlayerTest, RendersEveryChannelAndResamplesToTheStreamRate) {
  ConstantMixIn synth;
  HandOutput* output = nullptr;
  AudioPlayer player(clock, [&] {
    auto made = std::make_unique<HandOutput>();
    output = made.get();
    return made;
  });
  player.set_mix_in(&synth);

  // Stereo at 44.1 kHz: left a ramp, right its negative; both reach the stream as they are.
  std::vector<std::int16_t> left = ramp(1000, 3), stereo;
  for (std::int16_t v : left) {
    stereo.push_back(v);
    stereo.push_back(static_cast<std::int16_t>(-v));
  }
  write_wav(folder.file("stereo.wav"), stereo, 44100, 2);
  ASSERT_EQ(player.open(folder.file("stereo.wav")), sonarod::viewer::PlayerOk);
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(player.audible());
  EXPECT_TRUE(synth.attached) << "the synthesiser moves into the player's stream";
  EXPECT_EQ(output->channels, 2);
  std::vector<float> block = output->pull(64);
  EXPECT_FLOAT_EQ(block[0], 0.25f) << "nothing of the file before play, only the synthesiser";
  player.play(0);
  block = output->pull(64);
  EXPECT_FLOAT_EQ(block[2 * 10], left[10] / 32768.0f + 0.25f);
  EXPECT_FLOAT_EQ(block[2 * 10 + 1], -left[10] / 32768.0f + 0.25f);

  // Mono at 22.05 kHz: both stream channels, one file sample every two stream frames, halfway
  // values in between.
  write_wav(folder.file("mono22.wav"), ramp(1000, 10), 22050, 1);
  ASSERT_EQ(player.open(folder.file("mono22.wav")), sonarod::viewer::PlayerOk);
  player.set_mix_in(nullptr);
  EXPECT_FALSE(synth.attached);
  player.play(0);
  block = output->pull(40);
  EXPECT_FLOAT_EQ(block[2 * 8], 40 / 32768.0f);
  EXPECT_FLOAT_EQ(block[2 * 9], 45 / 32768.0f);
  EXPECT_FLOAT_EQ(block[2 * 9 + 1], 45 / 32768.0f);

  player.close();
  EXPECT_FALSE(player.is_open());
}

TEST_F(AudioPlayerTest, PositionIsWhatTheDeviceHasPlayedNotWhatWasWritten) {
  HandOutput* output = nullptr;
  AudioPlayer player(clock, [&] {
    auto made = std::make_unique<HandOutput>();
    output = made.get();
    return made;
  });
  write_wav(folder.file("ten.wav"), std::vector<std::int16_t>(441000, 0), 44100, 1);
  ASSERT_EQ(player.open(folder.file("ten.wav")), sonarod::viewer::PlayerOk);
  player.play(0);
  output->pull(4410);  // 100 ms written ...
  output->played = 2205;  // ... 50 ms heard
  EXPECT_EQ(player.position_ms(), 50);

  // A seek lands after what is already queued: until the device gets there the old position runs on.
  player.play(5000);
  EXPECT_EQ(player.position_ms(), 50);
  output->played = 4410;
  EXPECT_EQ(player.position_ms(), 5000);
  output->pull(4410);
  output->played = 4410 + 441;
  EXPECT_EQ(player.position_ms(), 5010);

  // A pause works the same way: what is queued still plays, then the position stands.
  player.pause();
  output->pull(4410);
  output->played = 8820 + 4410;
  EXPECT_EQ(player.position_ms(), 5100);
  const std::vector<float> after_pause = output->pull(10);
  EXPECT_FLOAT_EQ(after_pause[0], 0.0f);
}

TEST_F(AudioPlayerTest, FileCutShortAfterOpeningPlaysSilenceInsteadOfFailing) {
  const std::string path = folder.file("cut.wav");
  write_wav(path, ramp(44100, 1), 44100, 1);
  HandOutput* output = nullptr;
  AudioPlayer player(clock, [&] {
    auto made = std::make_unique<HandOutput>();
    output = made.get();
    return made;
  });
  ASSERT_EQ(player.open(path), sonarod::viewer::PlayerOk);
  std::filesystem::resize_file(path, 44 + 200);  // 100 samples left
  player.play(0);
  const std::vector<float> block = output->pull(200);
  EXPECT_FLOAT_EQ(block[2 * 99], 99 / 32768.0f);
  EXPECT_FLOAT_EQ(block[2 * 100], 0.0f);
}

TEST_F(AudioPlayerTest, DataChunkLongerThanTheFileIsCutToWhatIsThere) {
  Bytes chunks;
  append_chunk(chunks, "LIST", Bytes(3, 'x'));  // odd size: followed by a pad byte
  chunks.push_back(0);
  append_chunk(chunks, "fmt ", fmt_payload(2, 44100, 16));
  Bytes samples = sample_bytes(std::vector<std::int16_t>(8820, 1));
  append_chunk(chunks, "data", samples);
  Bytes file = riff_wave(chunks);
  // Claim far more data than the file holds.
  const std::size_t size_at = file.size() - samples.size() - 4;
  file[size_at + 3] = 0x7F;
  ASSERT_TRUE(write_bytes(folder.file("long_claim.wav"), file));
  sonarod::platform::PcmFile pcm;
  ASSERT_EQ(pcm.open(folder.file("long_claim.wav")), sonarod::platform::PcmOpenResult::Ok);
  EXPECT_EQ(pcm.format().frame_count, 4410);
  EXPECT_EQ(pcm.format().channel_count, 2);
}

}  // namespace

TEST_F(AudioPlayerTest, MessagesAreTimedToTheStreamFrameWhereTheirRecordingFramePlays) {
  HandOutput* output = nullptr;
  AudioPlayer player(clock, [&] {
    auto made = std::make_unique<HandOutput>();
    output = made.get();
    return made;
  });
  TimingMixIn mix_in;
  player.set_mix_in(&mix_in);
  write_wav(folder.file("ten.wav"), std::vector<std::int16_t>(441000, 0), 44100, 1);
  ASSERT_EQ(player.open(folder.file("ten.wav")), sonarod::viewer::PlayerOk);
  EXPECT_FALSE(player.send_at_recording_frame(100, 0x90)) << "nothing is timed while stopped";

  player.play(0);
  EXPECT_TRUE(player.times_mix_in());
  EXPECT_TRUE(player.send_at_recording_frame(44100, 0x91));  // 1 s into the recording: stream frame 44100
  output->pull(4410);
  player.play(2000);  // from stream frame 4410 on, the recording plays from 88200
  EXPECT_TRUE(player.send_at_recording_frame(88200 + 441, 0x92));
  EXPECT_TRUE(player.send_at_recording_frame(88200 - 441, 0x93));  // already behind: at the head
  output->pull(1);  // the stream takes the change and the notes at its next block
  EXPECT_EQ(mix_in.cancelled_from, (std::vector<std::int64_t>{0, 4410}));
  using Timed = std::pair<std::int64_t, std::uint32_t>;
  EXPECT_EQ(mix_in.timed, (std::vector<Timed>{{44100, 0x91}, {4410 + 441, 0x92}, {4410, 0x93}}));

  player.pause();
  EXPECT_FALSE(player.times_mix_in());
  EXPECT_FALSE(player.send_at_recording_frame(88200, 0x94));
  EXPECT_EQ(mix_in.timed.size(), 3u);
  player.set_mix_in(nullptr);
}

TEST_F(AudioPlayerTest, ABrokenStreamHandsOverToTheClockFromTheLastFrameHeardWithOneMessage) {
  HandOutput* output = nullptr;
  int made_count = 0;
  AudioPlayer player(clock, [&] {
    auto made = std::make_unique<HandOutput>();
    output = made.get();
    ++made_count;
    return made;
  });
  write_wav(folder.file("ten.wav"), std::vector<std::int16_t>(441000, 0), 44100, 1);
  ASSERT_EQ(player.open(folder.file("ten.wav")), sonarod::viewer::PlayerOk);
  player.play(0);
  output->pull(44100);
  output->played = 22050;
  EXPECT_EQ(player.position_ms(), 500);

  output->broken = true;  // the server went away; its position stays at what it had heard
  EXPECT_FALSE(player.audible());
  player.check_output();
  EXPECT_FALSE(player.audible());
  EXPECT_EQ(player.position_ms(), 500);
  clock.advance_ms(300);
  EXPECT_EQ(player.position_ms(), 800);
  player.check_output();
  ASSERT_EQ(messages.texts().size(), 1u);

  // PLAY connects again and the new stream starts where it is asked to.
  ASSERT_EQ(made_count, 1);
  player.play(900);
  EXPECT_EQ(made_count, 2);
  EXPECT_TRUE(player.audible());
  output->pull(4410);
  output->played = 441;
  EXPECT_EQ(player.position_ms(), 910);
  EXPECT_EQ(messages.texts().size(), 1u);
}

// PLAY no longer waits for the server: the output connects on its own thread. While it connects
// the position stays where PLAY asked; a server that never answers hands over to the clock from
// there with no message (as with no server at all), and the next PLAY tries again.
TEST_F(AudioPlayerTest, AServerThatNeverAnswersHandsOverToTheClockSilently) {
  HandOutput* output = nullptr;
  int made_count = 0;
  AudioPlayer player(clock, [&] {
    auto made = std::make_unique<HandOutput>();
    made->still_connecting = true;
    output = made.get();
    ++made_count;
    return made;
  });
  write_wav(folder.file("ten.wav"), std::vector<std::int16_t>(441000, 0), 44100, 1);
  ASSERT_EQ(player.open(folder.file("ten.wav")), sonarod::viewer::PlayerOk);
  ASSERT_EQ(player.play(2000), sonarod::viewer::PlayerOk);
  clock.advance_ms(250);
  EXPECT_EQ(player.position_ms(), 2000) << "nothing is heard while the stream connects";

  output->still_connecting = false;
  output->unreached = true;
  player.check_output();
  EXPECT_FALSE(player.audible());
  EXPECT_EQ(player.position_ms(), 2000);
  clock.advance_ms(300);
  EXPECT_EQ(player.position_ms(), 2300);
  EXPECT_TRUE(messages.texts().empty()) << "a server never reached is not a lost one";

  player.play(900);
  EXPECT_EQ(made_count, 2);
  EXPECT_TRUE(messages.texts().empty());
}

namespace {

using sonarod::viewer::LoopRange;
using sonarod::platform::StreamRate;

class AudioPlayerCourseTest : public AudioPlayerTest {
 protected:
  // A player pulled by hand on a mono 44.1 kHz ramp of `frames` frames (sample i is i % 30000).
  void open_ramp(int frames) {
    write_wav(folder.file("ramp.wav"), ramp(frames), 44100, 1);
    ASSERT_EQ(player.open(folder.file("ramp.wav")), sonarod::viewer::PlayerOk);
    ASSERT_NE(output, nullptr);
  }
  static float level(int sample) { return sample / 32768.0f; }

  HandOutput* output = nullptr;
  AudioPlayer player{clock, [this] {
                       auto made = std::make_unique<HandOutput>();
                       output = made.get();
                       return made;
                     }};
};

TEST_F(AudioPlayerCourseTest, SilentClockFollowsTheRecordingAtTheChosenSpeed) {
  AudioPlayer silent(clock);
  write_wav(folder.file("ten.wav"), std::vector<std::int16_t>(441000, 0), 44100, 1);
  ASSERT_EQ(silent.open(folder.file("ten.wav")), sonarod::viewer::PlayerOk);
  silent.set_rate(0.5, 0);
  silent.play(1000);
  clock.advance_ms(2000);
  EXPECT_EQ(silent.position_ms(), 2000) << "two seconds at half speed are one second of the recording";
  silent.set_rate(1.5, 3);
  clock.advance_ms(1000);
  EXPECT_EQ(silent.position_ms(), 3500);
  EXPECT_EQ(silent.speed(), 1.5);
  EXPECT_EQ(silent.semitones(), 3);
  silent.set_rate(9.0, -40);
  EXPECT_EQ(silent.speed(), 2.0) << "speeds are kept to 25..200 %";
  EXPECT_EQ(silent.semitones(), -12);
  silent.set_rate(1.0, 0);

  // Round the loop: 4.0..5.0 s, from 4.5 s.
  silent.set_loop({4 * StreamRate, 5 * StreamRate});
  silent.play(4500);
  clock.advance_ms(700);
  EXPECT_EQ(silent.position_ms(), 4200);
  silent.set_loop({});
  clock.advance_ms(1000);
  EXPECT_EQ(silent.position_ms(), 5200) << "without the loop the recording goes on";
}

TEST_F(AudioPlayerCourseTest, LoopGoesRoundWithACrossfadeIntoTheFramesBeforeA) {
  open_ramp(20000);
  constexpr int A = 4000, B = 6000, Fade = AudioPlayer::LoopCrossfadeFrames;
  player.set_loop({A, B});
  player.play(0);
  output->pull(B - Fade);  // up to the fade
  const std::vector<float> wrap = output->pull(Fade + 100);
  // In the fade each frame is a mix of the frame before B and the one as far before A; the ramp's
  // slope is the same, so the mix runs on from B − Fade towards A, and A follows.
  for (int i = 0; i < Fade; i += 40) {
    const float w = (i + 0.5f) / Fade;
    const float expected = level(B - Fade + i) * (1 - w) + level(A - Fade + i) * w;
    EXPECT_NEAR(wrap[2 * std::size_t(i)], expected, 1e-5f) << "frame " << i << " of the fade";
  }
  EXPECT_FLOAT_EQ(wrap[2 * std::size_t(Fade)], level(A)) << "after the fade the loop starts at A";
  EXPECT_FLOAT_EQ(wrap[2 * std::size_t(Fade + 99)], level(A + 99));
  // Largest step between neighbouring frames across the wrap: never more than the ramp's own
  // slope plus the fade's share of the jump from B back to A.
  float largest = 0;
  for (std::size_t i = 1; i < Fade + 100; ++i) largest = std::max(largest, std::fabs(wrap[2 * i] - wrap[2 * (i - 1)]));
  EXPECT_LT(largest, level(1) + level(B - A) / Fade * 1.5f) << "no click at the loop point";

  const auto ms = [](int frame) { return (frame * 1000 + StreamRate / 2) / StreamRate; };
  output->played = B - Fade + 50;
  EXPECT_EQ(player.position_ms(), ms(B - Fade + 50));
  output->played = B + 50;
  EXPECT_EQ(player.position_ms(), ms(A + 50)) << "the position goes round with what is heard";
}

// Every change while playing crossfades from what the old course would have played into the new
// course, so no change makes a step in the stream larger than the music's own. The recording is a
// sine at 441 Hz (a period of 100 frames) at half of full scale, and each change comes at its
// peak, where cutting would step by half of full scale or more.
struct ChangeCase {
  const char* name;
  std::function<void(AudioPlayer&)> change;
  std::int64_t start = -1;  // the recording frame the new course starts from; −1: it stands
                            // (when stretched, not checked)
  bool stretched = false;
};

TEST_F(AudioPlayerCourseTest, EveryChangeWhilePlayingCrossfadesWithoutAStep) {
  constexpr int Fade = sonarod::viewer::StreamRenderer::ChangeFadeFrames;
  constexpr int Peak = 10025;  // 100 periods and a quarter
  std::vector<std::int16_t> sine(2 * StreamRate);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    sine[i] = static_cast<std::int16_t>(std::lround(16384 * std::sin(2 * M_PI * double(i) / 100.0)));
  }
  write_wav(folder.file("sine.wav"), sine, 44100, 1);
  const float own_step = 0.5f * 2 * float(M_PI) / 100;
  const std::vector<ChangeCase> cases = {
      {"seek", [](AudioPlayer& p) { p.play(700); }, 700 * StreamRate / 1000},
      {"pause", [](AudioPlayer& p) { p.pause(); }},
      {"stop", [](AudioPlayer& p) { p.stop(); }},
      {"resume", [](AudioPlayer& p) { p.resume(); }, Peak},
      {"speed", [](AudioPlayer& p) { p.set_rate(0.5, 0); }, -1, true},
      {"pitch", [](AudioPlayer& p) { p.set_rate(1.0, 3); }, -1, true},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    player.set_rate(1.0, 0);
    ASSERT_EQ(player.open(folder.file("sine.wav")), sonarod::viewer::PlayerOk);
    player.play(0);
    std::vector<float> before = output->pull(Peak);
    ASSERT_NEAR(before[2 * (Peak - 1)], 0.5f, 0.01f);
    if (std::string(c.name) == "resume") {
      // Paused at the peak and resumed there after a while of silence.
      player.pause();
      before = output->pull(Peak);
      ASSERT_EQ(before[2 * (Peak - 1)], 0.0f);
    }
    c.change(player);
    const std::vector<float> after = output->pull(4 * Fade);
    float largest = std::fabs(after[0] - before[before.size() - 2]);
    for (std::size_t i = 1; i < after.size() / 2; ++i) largest = std::max(largest, std::fabs(after[2 * i] - after[2 * (i - 1)]));
    EXPECT_LT(largest, 1.5f * own_step) << "a click at the change";
    if (!c.stretched) {
      for (int i = Fade; i < 4 * Fade; i += 37) {
        const float expected = c.start < 0 ? 0.0f : sine[std::size_t(c.start + i)] / 32768.0f;
        EXPECT_FLOAT_EQ(after[2 * std::size_t(i)], expected) << "frame " << i << " after the change";
      }
    } else {
      float loudest = 0;
      for (std::size_t i = 2 * Fade; i < after.size() / 2; ++i) loudest = std::max(loudest, std::fabs(after[2 * i]));
      EXPECT_GT(loudest, 0.3f) << "the stretched sine plays on";
    }
  }
}

TEST_F(AudioPlayerCourseTest, StretchedPlaybackIsHeardWhereThePositionSays) {
  // One second of silence with a loud burst at 0.5 s, stretched at half speed from 0.25 s:
  // heard half a second later, at stream frame 22050.
  std::vector<std::int16_t> samples(44100, 0);
  for (int i = 0; i < 200; ++i) {
    samples[22050 + std::size_t(i)] = static_cast<std::int16_t>(20000 * std::sin(i * 2 * M_PI * 2000 / 44100.0) * std::exp(-i / 60.0));
  }
  write_wav(folder.file("burst.wav"), samples, 44100, 1);
  ASSERT_EQ(player.open(folder.file("burst.wav")), sonarod::viewer::PlayerOk);
  player.set_rate(0.5, 0);
  player.play(250);
  std::vector<float> heard;
  for (int k = 0; k < 60; ++k) {
    const std::vector<float> block = output->pull(441);
    for (int i = 0; i < 441; ++i) heard.push_back(block[2 * std::size_t(i)]);
  }
  std::size_t peak = 0;
  for (std::size_t i = 0; i < heard.size(); ++i) {
    if (std::fabs(heard[i]) > std::fabs(heard[peak])) peak = i;
  }
  EXPECT_GT(std::fabs(heard[peak]), 0.2f);
  EXPECT_NEAR(static_cast<double>(peak), 22050.0, 0.015 * StreamRate) << "the burst is heard where the position says";
  output->played = 22050;
  EXPECT_EQ(player.position_ms(), 500);
}

TEST_F(AudioPlayerCourseTest, NotesAreTimedToTheSlowedRecordingAndToEachPassOfTheLoop) {
  TimingMixIn mix_in;
  player.set_mix_in(&mix_in);
  open_ramp(441000);
  player.set_rate(0.5, 0);
  player.play(1000);
  EXPECT_TRUE(player.send_at_recording_frame(44100 + 4410, 0x91));  // 0.1 s on at half speed: 0.2 s
  player.set_rate(1.0, 0);
  player.set_loop({2 * StreamRate, 3 * StreamRate});
  player.play(2500);
  output->pull(30000);  // past B: round once, 0.18 s into the loop's second pass
  output->played = 30000;
  EXPECT_TRUE(player.send_at_recording_frame(2 * StreamRate + 4410, 0x92));   // next pass: after B
  EXPECT_TRUE(player.send_at_recording_frame(2 * StreamRate + 22050, 0x93));  // later in this pass
  output->pull(1);  // the stream takes the notes at its next block
  using Timed = std::pair<std::int64_t, std::uint32_t>;
  EXPECT_EQ(mix_in.timed, (std::vector<Timed>{{8820, 0x91}, {22050 + 44100 + 4410, 0x92}, {22050 + 22050, 0x93}}));
  player.set_mix_in(nullptr);
}

}  // namespace

namespace {

// The player on a recording that only the decoder reads.
class DecodedRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.file("song.flac");
    ASSERT_TRUE(test_support::encode_decoder_only_recording(path_));
  }
  test_support::ScratchFolder folder_;
  test_support::MessageCapture messages_;
  std::string path_;
};

using sonarod::platform::AudioOutput;
using sonarod::platform::steady_clock;
using sonarod::viewer::PlayerOk;
using test_support::HandOutput;

TEST_F(DecodedRecordingTest, ThePlayerPlaysEveryChannelOfADecodedRecording) {
  HandOutput* output = nullptr;
  sonarod::viewer::AudioPlayer player(steady_clock(), [&output]() -> std::unique_ptr<AudioOutput> {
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
