// CPU use of playback: plays a generated recording for 10 s with the real play-line thread, the
// real audio output (or the silent clock on a machine without sound) and the embedded
// synthesiser mixed in when a SoundFont is there, then prints the process's CPU time from
// /proc/self/stat as a share of one core. Run: build/bench/playback_cpu [seconds]
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bench/playback_support.h"
#include "viewer/playback/audio_player.h"
#include "platform/media/midi_out_factory.h"
#include "platform/media/pulse_audio_output.h"
#include "tools/wav_image.h"
#include "viewer/playback/midi.h"
#include "viewer/playback/play_line_timer.h"
#include "viewer/session/session.h"

namespace {

using namespace sonarod::viewer;

Session& session = *new Session;  // lives as long as the program

using LineView = bench_support::QuietView;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::string wav = "/tmp/sonarod_playback_cpu.wav";
  sonarod::tools::write_bytes(
      wav, sonarod::tools::make_wav_image(std::vector<std::int16_t>(44100 * 2 * (seconds + 2), 0), 44100, 2));
  session.recording.frame_count = (seconds + 2) * 50;
  for (int f = 0; f < session.recording.frame_count; f += 25)
    session.drawing[f][27] = session.drawing[f + 1][27] = 1;

  sonarod::viewer::AudioPlayer player(sonarod::platform::steady_clock(),
                                        sonarod::platform::pulse_audio_outputs());
  auto midi = sonarod::platform::open_midi_out("", &player, sonarod::platform::pulse_audio_outputs());
  open_midi(session, midi.get());
  LineView view;
  PlayLineTimer thread(session.playback);
  Transport transport(session, player, view, thread);
  transport.set_file_name(wav);
  transport.set_ready();
  int ticks = 0;
  transport.start_play();
  thread.stop();
  thread.start([&] {
    ++ticks;
    transport.play_line_tick();
  });
  const double before = bench_support::process_cpu_seconds();
  QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
  app.exec();
  const double used = bench_support::process_cpu_seconds() - before;
  const int position = player.position_ms();
  transport.set_ready();
  close_midi(session);
  std::remove(wav.c_str());
  std::printf("output: %s, MIDI: %s\n", player.audible() ? "audio device" : "silent clock",
              midi ? midi->description().c_str() : "none");
  std::printf("played %d ms in %d s: %d ticks (%.2f ms apart), CPU %.3f s = %.1f %% of one core\n", position,
              seconds, ticks, seconds * 1000.0 / std::max(ticks, 1), used, 100.0 * used / seconds);
  return 0;
}
