// Speed of the analysis core on the largest file the viewer accepts: 57999 frames (19 min 20 s),
// 44100 Hz, 16-bit mono, about 102 MB. The file and its cache are made once in a scratch folder.
//
//   build-release/bench/analysis_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "tools/wav_image.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/frame_analysis.h"
#include "viewer/analysis/loudness.h"
#include "viewer/analysis/note_kernels.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

constexpr int LargestFrameCount = 57999;

// Removed at exit; never destroyed itself, so that the removal can still name it.
const std::filesystem::path& scratch_folder() {
  static const auto* folder = [] {
    auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("sonarod-bench-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*path);
    std::atexit([] { std::filesystem::remove_all(scratch_folder()); });
    return path;
  }();
  return *folder;
}

// A recording of the largest size: a slowly wandering tone with two harmonics over soft noise.
const std::string& largest_wav() {
  static const std::string path = [] {
    const std::size_t count = static_cast<std::size_t>(LargestFrameCount) * HopSamples;
    std::vector<std::int16_t> samples(count);
    std::uint32_t state = 1;
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      const double hz = 220.0 * std::exp2(std::sin(i / 441000.0) * 2.0);
      phase += 2 * std::numbers::pi * hz / 44100.0;
      state = state * 1664525u + 1013904223u;
      const double noise = ((state >> 8) / double(1 << 24) - 0.5) * 600.0;
      samples[i] = static_cast<std::int16_t>(std::lrint(6000 * std::sin(phase) + 2500 * std::sin(2 * phase) +
                                                        1200 * std::sin(3 * phase) + noise));
    }
    const std::string file = (scratch_folder() / "largest.wav").string();
    if (!tools::write_bytes(file, tools::make_wav_image(samples, 44100, 1))) std::abort();
    return file;
  }();
  return path;
}

// The session the benchmarks work in (the levels of the largest file fill most of it).
Session& bench_session() {
  static Session* const session = new Session;
  return *session;
}

// The largest file analysed, normalised and cached, as opening it would leave it.
const std::string& largest_wav_with_cache() {
  static const std::string path = [] {
    Session& session = bench_session();
    session.reset_file_state();
    if (!analyze_wav(largest_wav(), session.recording)) std::abort();
    normalize_levels(session.recording);
    if (!write_cache(largest_wav(), session.recording)) std::abort();
    return largest_wav();
  }();
  return path;
}

// The analysis as the viewer runs it, on 1 and on 2 threads.
void BM_AnalyzeLargestFile(benchmark::State& state) {
  const std::string& wav = largest_wav();
  for (auto _ : state) {
    bench_session().reset_file_state();
    if (!analyze_wav(wav, bench_session().recording, {}, static_cast<int>(state.range(0)))) {
      state.SkipWithError("refused");
    }
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(double(LargestFrameCount) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetLabel(vector_unit_name(vector_unit_in_use()));
}
BENCHMARK(BM_AnalyzeLargestFile)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The plain frame-by-frame algorithm (folded evaluation, one thread): the reference.
void BM_AnalyzeLargestFilePlain(benchmark::State& state) {
  const std::string& wav = largest_wav();
  for (auto _ : state) {
    bench_session().reset_file_state();
    if (!analyze_wav_plain(wav, bench_session().recording)) state.SkipWithError("refused");
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(double(LargestFrameCount) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyzeLargestFilePlain)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The filters alone, on one frame of the window: the cost that the analysis repeats per frame.
void BM_NotePowersOfOneFrame(benchmark::State& state) {
  std::vector<std::int16_t> window(SampleWindowLength);
  std::vector<float> weighted(SampleWindowLength);
  for (int i = 0; i < SampleWindowLength; ++i) {
    window[std::size_t(i)] = static_cast<std::int16_t>(std::lrint(8000 * std::sin(i * 0.0628)));
  }
  const FilterBank& bank = filter_bank();
  for (auto _ : state) {
    float sum = 0.0f;
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c)
      sum += note_power(bank.notes[c], window.data(), weighted.data());
    benchmark::DoNotOptimize(sum);
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NotePowersOfOneFrame)->Unit(benchmark::kMicrosecond);

void BM_ReadCacheOfLargestFile(benchmark::State& state) {
  const std::string& wav = largest_wav_with_cache();
  for (auto _ : state) {
    if (!read_cache(wav, bench_session().recording)) state.SkipWithError("cache refused");
  }
  const int frames = bench_session().recording.frame_count;
  state.counters["frames"] = frames;
  state.SetBytesProcessed(state.iterations() * (64 + 304LL * frames));
}
BENCHMARK(BM_ReadCacheOfLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NormalizeLevelsOfLargestFile(benchmark::State& state) {
  if (!read_cache(largest_wav_with_cache(), bench_session().recording)) state.SkipWithError("cache refused");
  for (auto _ : state) normalize_levels(bench_session().recording);
}
BENCHMARK(BM_NormalizeLevelsOfLargestFile)->Unit(benchmark::kMillisecond);

void BM_WriteCacheOfLargestFile(benchmark::State& state) {
  if (!read_cache(largest_wav_with_cache(), bench_session().recording)) state.SkipWithError("cache refused");
  for (auto _ : state) {
    if (!write_cache(largest_wav(), bench_session().recording)) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_WriteCacheOfLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sonarod::viewer

BENCHMARK_MAIN();
