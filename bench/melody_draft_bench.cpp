// Speed of the melody draft on the longest recording the viewer opens: 60001 frames (20 minutes)
// of levels holding a lead line with harmonics, chords, a bass and noise, drafted whole into the
// drawing as the viewer's command and `SonaroD --draft` do. The draft runs after the analysis (or
// the cache) has brought the levels; its time is what it adds to them.
//
//   build-release/bench/melody_draft_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "viewer/analysis/melody_draft.h"
#include "viewer/editing/melody_marks.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

// Levels of a song: a lead of notes 4 to 40 frames long with rests, over chords changing every
// 100 frames and a bass, each sound with 6 harmonics, in noise of about −55 dB.
void fill_song_levels(Session& session) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(0.0005f, 0.002f);
  std::vector<float> amplitude(ColumnCount);
  constexpr int Offsets[] = {0, 12, 19, 24, 28, 31};
  auto add = [&](int column, float level_db) {
    for (int h = 0; h < 6; ++h) {
      const int c = column + Offsets[h];
      if (c > LastNoteColumn) break;
      amplitude[std::size_t(c)] += std::pow(10.0f, (level_db - 6.0f * h) / 20.0f);
    }
  };
  int lead = 40;
  int lead_left = 0;
  bool resting = false;
  for (int f = 0; f < FrameCapacity; ++f) {
    for (float& a : amplitude) a = noise(random);
    if (lead_left-- <= 0) {
      lead_left = 4 + int(random() % 37);
      resting = random() % 8 == 0;
      lead = std::clamp(lead + int(random() % 9) - 4, 30, 55);
    }
    if (!resting) add(lead, -10.0f);
    const int chord = 18 + int((f / 100) % 4) * 2;
    for (int c : {chord, chord + 4, chord + 7}) add(c, -24.0f);
    add(chord - 12, -20.0f);
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      session.recording.levels[f][c] = 20.0f * std::log10(amplitude[std::size_t(c)]);
    }
  }
  session.recording.frame_count = FrameCapacity;
  session.playback = PlaybackState::Ready;
}

// Argument 0: the top voice; 1: the voice below it (the top voice's line first, then its own).
void BM_DraftTwentyMinutes(benchmark::State& state) {
  const auto session = std::make_unique<Session>();
  fill_song_levels(*session);
  DraftSettings settings;
  if (state.range(0) == 1) settings.voice = DraftVoice::Below;
  int notes = 0;
  for (auto _ : state) {
    session->drawing.fill(0);
    notes = draft_into_drawing(*session, 1, {0, FrameCapacity - 1}, settings);
    benchmark::DoNotOptimize(notes);
  }
  state.counters["notes"] = notes;
}
BENCHMARK(BM_DraftTwentyMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace sonarod::viewer

BENCHMARK_MAIN();
