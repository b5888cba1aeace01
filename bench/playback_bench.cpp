// The cost of one play-line tick (reading the position, moving the line, the drawn notes of the
// frame, the time label and the slider), with a dense drawing so that every tick sends notes.
// The window's write_line is not part of it (it belongs to the graph); here it only records.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/playback_support.h"
#include "viewer/playback/audio_player.h"
#include "platform/audio/midi_out.h"
#include "tools/wav_image.h"
#include "viewer/playback/midi.h"
#include "viewer/playback/transport.h"
#include "viewer/session/session.h"

namespace {

using namespace sonarod::viewer;

Session& session = *new Session;  // lives as long as the program

using QuietView = bench_support::QuietView;

struct NoThread final : PlayLineControl {
  void start(std::function<void()> f) override { tick = std::move(f); }
  void stop() override { tick = nullptr; }
  bool running() const override { return bool(tick); }
  std::function<void()> tick;
};

// Marks that change every few frames in many columns on all eight channels.
void dense_drawing(int frames) {
  for (int f = 0; f < frames; ++f) {
    for (int col = 2; col <= 75; col += 3) session.drawing[f][col] = std::uint8_t(1 + ((f / 7 + col) % 16));
  }
}

void BM_PlaylineTick(benchmark::State& state) {
  const std::string wav = "/tmp/sonarod_bench_tick.wav";
  sonarod::tools::write_bytes(
      wav, sonarod::tools::make_wav_image(std::vector<std::int16_t>(44100 * 60, 0), 44100, 1));
  session.recording.frame_count = 3000;
  dense_drawing(3000);
  sonarod::platform::MidiRecorder midi;
  open_midi(session, &midi);
  sonarod::platform::ManualClock clock;
  sonarod::viewer::AudioPlayer player(clock);
  QuietView view;
  NoThread thread;
  Transport transport(session, player, view, thread);
  transport.set_file_name(wav);
  transport.set_ready();
  transport.start_play();
  std::int64_t moved = 0;
  for (auto _ : state) {
    clock.advance_ms(20);  // a new frame every tick, the worst case
    if (++moved == 2900) {
      player.play(0);
      moved = 0;
    }
    thread.tick();
    if (midi.messages.size() > 4096) midi.messages.clear();
  }
  transport.set_ready();
  close_midi(session);
  session.drawing.fill(0);
  std::remove(wav.c_str());
}
BENCHMARK(BM_PlaylineTick);

void BM_PlayDrawnNotes(benchmark::State& state) {
  dense_drawing(3000);
  sonarod::platform::MidiRecorder midi;
  open_midi(session, &midi);
  int f = 0;
  for (auto _ : state) {
    play_drawn_notes(session, f);
    f = (f + 1) % 3000;
    if (midi.messages.size() > 4096) midi.messages.clear();
  }
  midi_off(session);
  close_midi(session);
  session.drawing.fill(0);
}
BENCHMARK(BM_PlayDrawnNotes);

}  // namespace

BENCHMARK_MAIN();
