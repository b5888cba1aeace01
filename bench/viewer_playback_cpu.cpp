// CPU use of the viewer window while a file plays: the real MainWindow with its player (the audio
// device, or the silent clock on a machine without sound), its play-line timer and its MIDI
// output (the embedded synthesiser when a SoundFont is there), playing a generated recording with
// drawn notes for N seconds (default 10). Prints the process's CPU time from /proc/self/stat as a
// share of one core, counted from the PLAY click.
//
// With --speed P (per cent) the window plays slowed or sped up with the pitch kept, through the
// stretcher's engine of --engine finer|faster (default finer). With --compare the same run also
// times the Rubber Band command-line tool stretching the same recording to the same speed with
// the same engine (`rubberband -t 1/speed -3|-2`), as CPU seconds per second of its output, and
// prints the viewer's share against it. The window is 1600 × 1000 pixels unless --window W×H says
// otherwise; under Xvfb (QT_QPA_PLATFORM=xcb) its painting is the real one. With --no-notes the
// drawing stays empty: only the recording plays (the synthesiser is there but has nothing to say).
// It also prints the paint events of each widget painted at least once a second, and the pixels
// they cover.
//   xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb build/bench/viewer_playback_cpu
//      [--speed P] [--engine E] [--compare] [--no-notes] [--window WxH] [seconds] [FILE.wav]
#include <unistd.h>

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/session/session.h"
#include "bench/rubberband_tool.h"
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

// Counts the paint events each widget receives and the pixels their regions cover.
class PaintCounter final : public QObject {
 public:
  struct Count {
    int events = 0;
    std::int64_t pixels = 0;
  };
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (counting && widget != nullptr && event->type() == QEvent::Paint) {
      // By class and size: the window's plain widgets (the graph view, the control band) apart.
      Count& count = counts[std::string(watched->metaObject()->className()) + " " + std::to_string(widget->width()) +
                            "x" + std::to_string(widget->height())];
      ++count.events;
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) count.pixels += std::int64_t(r.width()) * r.height();
    }
    return false;
  }
  bool counting = false;
  std::map<std::string, Count> counts;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int speed_percent = 100;
  bool finer = true, compare = false, notes = true;
  int window_width = 1600, window_height = 1000;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--speed" && i + 1 < argc) {
      speed_percent = std::clamp(std::atoi(argv[++i]), 25, 200);
    } else if (arg == "--engine" && i + 1 < argc) {
      finer = std::string(argv[++i]) != "faster";
    } else if (arg == "--window" && i + 1 < argc) {
      std::sscanf(argv[++i], "%dx%d", &window_width, &window_height);
    } else if (arg == "--no-notes") {
      notes = false;
    } else if (arg == "--compare") {
      compare = true;
    } else {
      positional.push_back(arg);
    }
  }
  const double speed = speed_percent / 100.0;
  const int seconds = !positional.empty() ? std::max(1, std::atoi(positional[0].c_str())) : 10;
  const bool generated = positional.size() < 2;
  // Enough of the recording for `seconds` of playing at the speed.
  const std::string wav = generated ? make_recording(static_cast<int>(seconds * speed) + 2) : positional[1];

  sonarod::viewer::Session& session = *new sonarod::viewer::Session;
  sonarod::viewer::MainWindow window(session);
  window.resize(window_width, window_height);
  window.show();
  window.open_file(wav);
  if (session.playback != sonarod::viewer::PlaybackState::Ready) {
    std::fprintf(stderr, "could not open %s\n", wav.c_str());
    return 1;
  }
  // Drawn notes on two channels every half second, so that the drawn-note player has work.
  for (int f = 0; notes && f + 10 < session.recording.frame_count; f += 25) {
    for (int k = 0; k < 10; ++k) {
      session.drawing[f + k][27] = 1;
      session.drawing[f + k][40] = 2;
    }
  }

  window.transport().set_rate(speed_percent, 0);
  window.player().set_stretch_engine(finer ? sonarod::platform::StretchEngine::Finer
                                           : sonarod::platform::StretchEngine::Faster);
  double before = 0, used = 0;
  std::map<std::string, double> threads_before, threads_after;
  int position = 0, length_ms = 0;
  bool audible = false;
  std::string midi = "none";
  PaintCounter paints;
  application.installEventFilter(&paints);
  QTimer::singleShot(0, &window, [&] {
    paints.counting = true;
    before = bench_support::process_cpu_seconds();
    threads_before = bench_support::thread_cpu_seconds();
    window.transport_bar().play_button()->click();
  });
  // Read before quitting: quitting closes the window, which ends playback.
  QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &window, [&] {
    used = bench_support::process_cpu_seconds() - before;
    paints.counting = false;
    threads_after = bench_support::thread_cpu_seconds();
    position = window.player().position_ms();
    length_ms = window.player().length_ms();
    audible = window.player().audible();
    if (window.midi_out() != nullptr) midi = window.midi_out()->description();
    application.quit();
  });
  application.exec();
  std::printf("output: %s, MIDI: %s, speed %d %% (%s engine), window %d x %d, %s\n",
              audible ? "audio device" : "silent clock", midi.c_str(), speed_percent, finer ? "finer" : "faster",
              window.width(), window.height(), notes ? "drawn notes" : "no notes");
  std::printf("played to %d ms in %d s: CPU %.3f s = %.1f %% of one core\n", position, seconds, used,
              100.0 * used / seconds);
  bench_support::print_thread_shares(threads_before, threads_after, seconds);
  for (const auto& [name, count] : paints.counts) {
    if (count.events < seconds) continue;  // not once a second
    std::printf("  paint %s: %.1f events/s, %.0f pixels/s\n", name.c_str(), count.events / double(seconds),
                double(count.pixels) / seconds);
  }
  if (compare) {
    // The tool stretches the whole recording; its share is per second of its output.
    const double tool = bench_support::rubberband_cpu_seconds(wav, speed, finer);
    if (tool < 0) {
      std::printf("rubberband: could not be run\n");
    } else {
      const double output_seconds = length_ms / 1000.0 / speed;
      const double tool_share = tool / output_seconds;
      std::printf("rubberband %s -t %.3f: CPU %.3f s for %.1f s of output = %.1f %% of one core\n", finer ? "-3" : "-2",
                  1.0 / speed, tool, output_seconds, 100.0 * tool_share);
      std::printf("viewer / rubberband: %.2f\n", (used / seconds) / tool_share);
    }
  }
  if (generated) std::remove(wav.c_str());
  return 0;
}
