// CPU use of the viewer window while a file plays: the real MainWindow with its player (the audio
// device, or the silent clock on a machine without sound), its play-line timer and its MIDI
// output (the embedded synthesiser when a SoundFont is there), playing a generated recording with
// drawn notes for N seconds (default 10). Prints the process's CPU time from /proc/self/stat as a
// share of one core, counted from the PLAY click.
//   QT_QPA_PLATFORM=offscreen build/bench/viewer_playback_cpu [seconds] [FILE.wav]
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/session/session.h"
#include "tools/wav_image.h"
#include "viewer/playback/midi.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/transport_bar.h"

#include "bench/playback_support.h"

namespace {

// A stereo recording of `seconds` s: a slow scale of sine tones, so that the graph has content.
std::string make_recording(int seconds) {
  const std::string path = "/tmp/sonarod_viewer_playback_cpu.wav";
  std::vector<std::int16_t> samples(std::size_t(44100) * 2 * std::size_t(seconds));
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    const double hz = 220.0 * std::pow(2.0, double((i / 22050) % 24) / 12.0);
    const auto v = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * hz * double(i) / 44100.0));
    samples[2 * i] = samples[2 * i + 1] = v;
  }
  sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(samples, 44100, 2));
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const bool generated = argc <= 2;
  const std::string wav = generated ? make_recording(seconds + 2) : argv[2];

  sonarod::viewer::Session& session = *new sonarod::viewer::Session;
  sonarod::viewer::MainWindow window(session);
  window.show();
  window.open_file(wav);
  if (session.playback != sonarod::viewer::PlaybackState::Ready) {
    std::fprintf(stderr, "could not open %s\n", wav.c_str());
    return 1;
  }
  // Drawn notes on two channels every half second, so that the drawn-note player has work.
  for (int f = 0; f + 10 < session.recording.frame_count; f += 25) {
    for (int k = 0; k < 10; ++k) {
      session.drawing[f + k][27] = 1;
      session.drawing[f + k][40] = 2;
    }
  }

  double before = 0, used = 0;
  int position = 0;
  bool audible = false;
  std::string midi = "none";
  QTimer::singleShot(0, &window, [&] {
    before = bench_support::process_cpu_seconds();
    window.transport_bar().play_button()->click();
  });
  // Read before quitting: quitting closes the window, which ends playback.
  QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &window, [&] {
    used = bench_support::process_cpu_seconds() - before;
    position = window.player().position_ms();
    audible = window.player().audible();
    if (window.midi_out() != nullptr) midi = window.midi_out()->description();
    application.quit();
  });
  application.exec();
  if (generated) std::remove(wav.c_str());
  std::printf("output: %s, MIDI: %s\n", audible ? "audio device" : "silent clock", midi.c_str());
  std::printf("played to %d ms in %d s: CPU %.3f s = %.1f %% of one core\n", position, seconds, used,
              100.0 * used / seconds);
  return 0;
}
