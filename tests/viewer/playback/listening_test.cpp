// The play line and the drawn notes, heard through a real sound server: the line is drawn where
// the sound is, and a drawn note sounds as the line reaches it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "viewer/playback/audio_player.h"
#include "platform/media/fluid_synth_out.h"
#include "platform/media/midi_out_factory.h"
#include "platform/media/pulse_audio_output.h"
#include "tests/support/listener.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tools/wav_image.h"
#include "viewer/playback/midi.h"
#include "viewer/playback/play_line_timer.h"
#include "viewer/playback/transport.h"
#include "viewer/session/session.h"

namespace {

using namespace sonarod::viewer;
using test_support::Clock;
using test_support::Listener;

constexpr int Rate = 44100;

// A transport view that draws nothing and remembers when the play line reached each frame.
struct LineRecorder final : TransportView {
  void display(const TransportModel&, unsigned) override {}
  void write_line(int frame) override {
    line = frame;
    drawn.push_back({Clock::now(), frame});
  }
  int play_line_frame() const override { return line; }
  bool left_button_down() const override { return false; }
  void focus_time_label() override {}
  void focus_pause_button() override {}

  struct Drawn {
    Clock::time_point at;
    int frame;
  };
  std::vector<Drawn> drawn;
  int line = -1;
};

TEST(ListeningToThePlayLine, TheLineIsWhereTheSoundIsAndADrawnNoteSoundsAsTheLineReachesIt) {
  REQUIRE_SOUND_SERVER();
  const std::string font = sonarod::platform::find_soundfont();
  ASSERT_FALSE(font.empty()) << "no General MIDI SoundFont installed";
  test_support::ScratchFolder folder;
  test_support::MessageCapture messages;

  // Silence with one click at 0.5 s; an A4 drawn from 1.0 s to 1.2 s (frames 50..59).
  constexpr int ClickSample = Rate / 2;
  std::vector<std::int16_t> samples(std::size_t(3) * Rate, 0);
  samples[ClickSample] = 30000;
  const std::string path = folder.file("click.wav");
  ASSERT_TRUE(sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(samples, Rate, 1)));
  auto session = std::make_unique<Session>();
  session->recording.frame_count = 150;
  for (int f = 50; f < 60; ++f) session->drawing[f][36] = 1;  // column 36 is A4

  Listener listener;
  std::string error;
  ASSERT_TRUE(listener.start(error)) << error;
  sonarod::viewer::AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
  auto synth = sonarod::platform::open_midi_out("", &player, sonarod::platform::pulse_audio_outputs());
  ASSERT_NE(synth, nullptr);
  ASSERT_TRUE(open_midi(*session, synth.get()));
  LineRecorder view;
  PlayLineTimer timer(session->playback);
  Transport transport(*session, player, view, timer);
  transport.set_file_name(path);
  transport.set_ready();
  transport.start_play();
  ASSERT_TRUE(player.audible());
  QTimer::singleShot(1800, Qt::PreciseTimer, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  transport.set_ready();
  close_midi(*session);
  synth.reset();
  listener.stop();
  const std::vector<float> heard = listener.samples();

  // The click tells where the file's time is in what was heard.
  const std::int64_t click = test_support::first_at_least(heard, 0.5f);
  ASSERT_GE(click, 0) << "the recording was never heard";
  const double start = double(click - ClickSample);  // the recorded sample where the file began

  // The line, drawn at frame f, stands for the recording from f * 20 ms to (f + 1) * 20 ms: its
  // middle against what was heard when it was drawn.
  std::vector<double> lags;
  for (const LineRecorder::Drawn& d : view.drawn) {
    if (d.frame < 10) continue;
    const double heard_ms = (double(listener.sample_at(d.at)) - start) * 1000.0 / Rate;
    lags.push_back(heard_ms - (d.frame * 20 + 10));
  }
  ASSERT_GT(lags.size(), 50u);
  const test_support::Spread lag = test_support::spread_of(lags);
  std::printf("play line behind the sound: median %.1f ms, 10-90 %% %.1f .. %.1f ms\n", lag.median, lag.p10, lag.p90);
  EXPECT_LE(std::fabs(lag.median), 20.0);
  EXPECT_LE(lag.width(), 10.0);

  // The note: heard when the recording reaches 1.0 s.
  const std::int64_t note = test_support::first_at_least(heard, 0.01f, click + Rate / 10);
  ASSERT_GE(note, 0) << "the drawn note was never heard";
  const double note_at_ms = (double(note) - start) * 1000.0 / Rate;
  std::printf("drawn note at 1000 ms heard at %.1f ms\n", note_at_ms);
  EXPECT_NEAR(note_at_ms, 1000.0, 10.0);
}

// Slowed down and sped up through the stretcher: a burst every half second of the recording is
// heard when the play line shows its time, and a drawn note with it.
class ListeningAtSpeed : public ::testing::TestWithParam<int> {};

TEST_P(ListeningAtSpeed, TheLineFollowsTheStretchedSoundAndDrawnNotesSoundWithIt) {
  REQUIRE_SOUND_SERVER();
  const int percent = GetParam();
  const double speed = percent / 100.0;
  const std::string font = sonarod::platform::find_soundfont();
  ASSERT_FALSE(font.empty()) << "no General MIDI SoundFont installed";
  test_support::ScratchFolder folder;
  test_support::MessageCapture messages;

  // Ten seconds: a 2 kHz burst of 5 ms every half second from 0.5 s; a soft A4 drawn at 1.8 s,
  // between two bursts.
  constexpr int BurstEvery = Rate / 2;
  std::vector<std::int16_t> samples(std::size_t(10) * Rate, 0);
  for (int at = BurstEvery; at + 220 < int(samples.size()); at += BurstEvery) {
    for (int i = 0; i < 220; ++i) {
      samples[std::size_t(at + i)] = static_cast<std::int16_t>(24000 * std::sin(i * 2 * M_PI * 2000 / Rate) * std::exp(-i / 80.0));
    }
  }
  const std::string path = folder.file("bursts.wav");
  ASSERT_TRUE(sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(samples, Rate, 1)));
  auto session = std::make_unique<Session>();
  session->recording.frame_count = 500;
  constexpr int NoteFrame = 90;
  for (int f = NoteFrame; f < NoteFrame + 5; ++f) session->drawing[f][36] = 1;  // A4

  Listener listener;
  std::string error;
  ASSERT_TRUE(listener.start(error)) << error;
  sonarod::viewer::AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
  auto synth = sonarod::platform::open_midi_out("", &player, sonarod::platform::pulse_audio_outputs());
  ASSERT_NE(synth, nullptr);
  ASSERT_TRUE(open_midi(*session, synth.get()));
  // Under the bursts: at a quarter of the usual notes' level a velocity-100 A4 peaks near 0.08.
  synth->set_level(0.25f);
  session->midi.velocity[1] = 100;
  LineRecorder view;
  PlayLineTimer timer(session->playback);
  Transport transport(*session, player, view, timer);
  transport.set_file_name(path);
  transport.set_ready();
  transport.set_rate(percent, 0);
  transport.start_play();
  ASSERT_TRUE(player.audible());
  // 3.5 s of the recording.
  QTimer::singleShot(static_cast<int>(3500 / speed), Qt::PreciseTimer, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  transport.set_ready();
  close_midi(*session);
  synth.reset();
  listener.stop();
  const std::vector<float> heard = listener.samples();
  ASSERT_GT(view.drawn.size(), 20u);

  // Each burst's onset (the stretcher's smear before it stays far below the threshold) against
  // the moment the line reached the burst's frame, in the recording's time: positive when the
  // line was drawn after the burst was heard.
  std::vector<double> lags;
  std::int64_t from = 0;
  for (int k = 1; k <= 6; ++k) {
    const std::int64_t onset = test_support::first_at_least(heard, 0.25f, from);
    if (onset < 0) break;
    const Clock::time_point heard_at = listener.heard_at(onset);
    for (const LineRecorder::Drawn& d : view.drawn) {
      if (d.frame != 25 * k) continue;
      lags.push_back(std::chrono::duration<double, std::milli>(d.at - heard_at).count() * speed);
      break;
    }
    from = onset + static_cast<std::int64_t>(0.3 / speed * Rate);  // past this burst
  }
  ASSERT_GE(lags.size(), 4u) << "the bursts were not heard";
  const test_support::Spread lag = test_support::spread_of(lags);
  std::printf("at %d %%: play line after the heard bursts: median %.1f ms, 10-90 %% %.1f .. %.1f ms (recording time)\n",
              percent, lag.median, lag.p10, lag.p90);
  EXPECT_LE(std::fabs(lag.median), 20.0);
  EXPECT_LE(lag.width(), 20.0);  // few bursts: one late tick on a busy machine weighs on the spread

  // The drawn note: its first sound against where the recording was heard then, from the burst
  // before it (at 1.5 s of the recording) at this speed.
  const std::int64_t burst = test_support::first_at_least(heard, 0.25f, 0);
  std::int64_t before_note = burst;
  for (int k = 1; k < 3; ++k) before_note = test_support::first_at_least(heard, 0.25f, before_note + static_cast<std::int64_t>(0.3 / speed * Rate));
  ASSERT_GE(before_note, 0);
  const std::int64_t note = test_support::first_at_least(heard, 0.01f, before_note + static_cast<std::int64_t>(0.1 / speed * Rate));
  ASSERT_GE(note, 0) << "the drawn note was never heard";
  const double note_ms = 1500.0 + double(note - before_note) * 1000.0 / Rate * speed;
  std::printf("at %d %%: drawn note at %d ms heard at %.1f ms of the recording\n", percent, NoteFrame * 20, note_ms);
  EXPECT_NEAR(note_ms, NoteFrame * 20, 20.0);
}

INSTANTIATE_TEST_SUITE_P(HalfAndOneAndAHalf, ListeningAtSpeed, ::testing::Values(50, 150));

// Round an A–B loop at half speed: the tone goes on across every pass, with neither a silence
// nor a click where B turns into A.
TEST(ListeningToTheLoop, GoingRoundIsHeardWithoutAGapOrAClick) {
  REQUIRE_SOUND_SERVER();
  test_support::ScratchFolder folder;
  test_support::MessageCapture messages;
  std::vector<std::int16_t> samples(std::size_t(4) * Rate);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440.5 * double(i) / Rate));
  const std::string path = folder.file("tone.wav");
  ASSERT_TRUE(sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(samples, Rate, 1)));
  auto session = std::make_unique<Session>();
  session->recording.frame_count = 200;

  Listener listener;
  std::string error;
  ASSERT_TRUE(listener.start(error)) << error;
  sonarod::viewer::AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
  LineRecorder view;
  PlayLineTimer timer(session->playback);
  Transport transport(*session, player, view, timer);
  transport.set_file_name(path);
  transport.set_ready();
  transport.set_rate(50, 0);
  transport.set_loop({50, 75});  // 1.0 .. 1.5 s: a pass is a second at half speed
  transport.start_play();
  ASSERT_TRUE(player.audible());
  QTimer::singleShot(2600, Qt::PreciseTimer, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  transport.set_ready();
  listener.stop();
  const std::vector<float> heard = listener.samples();

  const std::int64_t start = test_support::first_at_least(heard, 0.1f);
  ASSERT_GE(start, 0) << "nothing was heard";
  const std::int64_t end = start + static_cast<std::int64_t>(2.3 * Rate);  // two passes and more
  ASSERT_LT(end, static_cast<std::int64_t>(heard.size()));
  int silences = 0;
  float largest_step = 0;
  for (std::int64_t i = start + Rate / 10; i < end; i += Rate / 1000) {
    float loudest = 0;
    for (std::int64_t j = i; j < i + Rate / 1000; ++j) loudest = std::max(loudest, std::fabs(heard[std::size_t(j)]));
    silences += loudest < 0.05f;
  }
  for (std::int64_t i = start + Rate / 10; i < end; ++i) {
    largest_step = std::max(largest_step, std::fabs(heard[std::size_t(i)] - heard[std::size_t(i - 1)]));
  }
  // A 440.5 Hz sine at 0.37 moves at most 0.023 from sample to sample. A pass is 220.25 of its
  // periods, so going round without the crossfade would jump a quarter period: a step of 0.26.
  std::printf("round the loop at half speed: %d silent ms, largest step %.3f\n", silences, largest_step);
  EXPECT_EQ(silences, 0);
  EXPECT_LT(largest_step, 0.06f) << "a click";
  EXPECT_GE(view.drawn.size(), 40u);
  int wraps = 0;
  for (std::size_t i = 1; i < view.drawn.size(); ++i) wraps += view.drawn[i].frame < view.drawn[i - 1].frame;
  EXPECT_EQ(wraps, 2) << "the line went round with the sound";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
