// The play line and the drawn notes, heard through a real sound server: the line is drawn where
// the sound is, and a drawn note sounds as the line reaches it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio_player.h"
#include "platform/fluid_synth_out.h"
#include "platform/midi_out_factory.h"
#include "platform/pulse_audio_output.h"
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
  void set_transport_enabled(bool) override {}
  bool control_enabled(TransportControl) const override { return true; }
  int slider_position() const override { return slider; }
  void set_slider_position(int p) override { slider = p; }
  void set_time_text(const std::string&) override {}
  void set_caption(const std::string&) override {}
  int step_ms(int) const override { return 5000; }
  void set_step_button(int, int, const std::string&) override {}
  void write_graph() override {}
  void write_line(int frame) override {
    line = frame;
    drawn.push_back({Clock::now(), frame});
  }
  int play_line_frame() const override { return line; }
  bool left_button_down() const override { return false; }
  void focus_time_label() override {}
  void focus_pause_button() override {}
  bool pen_midi_on() const override { return true; }
  bool line_show_on() const override { return true; }

  struct Drawn {
    Clock::time_point at;
    int frame;
  };
  std::vector<Drawn> drawn;
  int slider = 0;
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
  sonarod::platform::AudioPlayer player(sonarod::platform::steady_clock(), sonarod::platform::pulse_audio_outputs());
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
