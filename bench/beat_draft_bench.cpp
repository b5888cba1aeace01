// Speed of the beat draft on the longest recording the viewer opens: 60001 frames (20 minutes) of
// levels of a band whose tempo drifts (a chord on every beat, the harmony changing with the bar, a
// bass on the downbeats, a tune in quavers), drafted whole into the drawing as the viewer's command
// and `SonaroD --draft --beats` do; and the same levels drafted as soft onsets are. The draft runs
// after the analysis (or the cache) has brought the levels; its time is what it adds to them.
//
//   build-release/bench/beat_draft_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "viewer/analysis/beat_draft.h"
#include "viewer/opening/beat_draft_command.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

void fill_band_levels(Session& session) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(0.0005f, 0.002f);
  constexpr int Offsets[] = {0, 12, 19, 24, 28};
  std::vector<float> amplitude(ColumnCount);
  auto add = [&](int column, float level_db) {
    for (int h = 0; h < 5; ++h) {
      const int c = column + Offsets[h];
      if (c > LastNoteColumn) break;
      amplitude[std::size_t(c)] += std::pow(10.0f, (level_db - 6.0f * h) / 20.0f);
    }
  };
  double beat_start = 0;
  int beat = 0;
  for (int f = 0; f < FrameCapacity; ++f) {
    // The period drifts between 21 and 31 frames over about a minute.
    const double period = 26.0 + 5.0 * std::sin(f / 500.0);
    if (f >= beat_start + period) beat_start += period, ++beat;
    const float since = float(f - beat_start);
    for (float& a : amplitude) a = noise(random);
    const int root = 15 + (beat / 4) % 4 * 2;
    for (int c : {root, root + 4, root + 7}) add(c, -20.0f - 0.4f * since);
    if (beat % 4 == 0) add(root - 12, -14.0f - 0.2f * since);
    add(39 + beat % 7 + (since > period / 2 ? 2 : 0), -12.0f - 0.4f * float(std::fmod(since, period / 2)));
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c)
      session.recording.levels[f][c] = 20.0f * std::log10(amplitude[std::size_t(c)]);
  }
  session.recording.frame_count = FrameCapacity;
  session.playback = PlaybackState::Ready;
}

void BM_DraftBeatsTwentyMinutes(benchmark::State& state) {
  const auto session = std::make_unique<Session>();
  fill_band_levels(*session);
  int lines = 0;
  for (auto _ : state) {
    session->drawing.fill(0);
    lines = draft_beats_into_drawing(*session, 1, {0, FrameCapacity - 1}).lines_written;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_DraftBeatsTwentyMinutes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same levels drafted as soft onsets are (a choir, a string quartet): the strength of new notes
// and the change of the rows' spread computed and blended in wholly, the most the draft can cost.
void BM_DraftBeatsTwentyMinutesOfSoftOnsets(benchmark::State& state) {
  const auto session = std::make_unique<Session>();
  fill_band_levels(*session);
  BeatDraftSettings settings;
  settings.soft_background_none = -2.0f;
  settings.soft_background_full = -1.0f;
  std::size_t lines = 0;
  for (auto _ : state) {
    lines = draft_beats(session->recording.levels[0], ColumnCount, FrameCapacity, {}, settings).lines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_DraftBeatsTwentyMinutesOfSoftOnsets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace sonarod::viewer

BENCHMARK_MAIN();
