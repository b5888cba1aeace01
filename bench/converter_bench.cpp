// The conversion of the longest drawing the viewer writes (57999 frames), densely drawn: a line
// every 25 frames (a tempo line every 200), and in every note column marks of 3 to 9 frames in
// changing colours, so that every frame carries note events.
#include <benchmark/benchmark.h>

#include <cstring>

#include "converter/core/drawing.h"
#include "converter/core/midi_writer.h"
#include "converter/core/musicxml_writer.h"

namespace {

constexpr int Frames = 57999;

const std::vector<std::uint8_t>& dense_drawing_file() {
  static const std::vector<std::uint8_t> file = [] {
    std::vector<std::uint8_t> bytes(64 + std::size_t(76) * Frames, 0);
    const std::uint32_t n = Frames;
    std::memcpy(bytes.data(), &n, 4);  // little-endian on the machines we build for
    for (int frame = 0; frame < Frames; ++frame) {
      std::uint8_t* row = bytes.data() + 64 + std::size_t(76) * std::size_t(frame);
      if (frame % 25 == 0) row[0] = frame % 200 == 0 ? 3 : 1;
      for (int column = 2; column <= 75; ++column) {
        const int length = 3 + (column % 7);
        const int mark = (frame + column * 5) / length;
        row[column] = mark % 3 == 0 ? 0 : std::uint8_t(1 + (mark + column) % 16);
      }
    }
    return bytes;
  }();
  return file;
}

void convert(benchmark::State& state, sonarod::converter::ConversionOptions options) {
  const std::vector<std::uint8_t>& file = dense_drawing_file();
  std::size_t written = 0;
  for (auto _ : state) {
    sonarod::converter::Drawing drawing;
    if (!sonarod::converter::parse_drawing(file.data(), file.size(), drawing)) state.SkipWithError("drawing not read");
    const auto midi = sonarod::converter::midi_file_bytes(drawing, options);
    if (!midi) state.SkipWithError("drawing not converted");
    written = midi ? midi->size() : 0;
    benchmark::DoNotOptimize(written);
  }
  state.counters["midi_bytes"] = double(written);
}

void BM_ConvertFreeTime(benchmark::State& state) { convert(state, sonarod::converter::ConversionOptions{}); }

void BM_ConvertMetreWithTempoChangesAndQuantising(benchmark::State& state) {
  sonarod::converter::ConversionOptions options;
  options.metre_mode = true;
  options.line_unit = sonarod::converter::LineUnit::Beat;
  options.tempo_changes = true;
  options.tempo_colour = 3;
  options.quantize = 60;
  convert(state, options);
}

// The same drawing as a MusicXML score: thousands of chords cut at every mark's start and end, a
// tempo mark every eight beats.
void BM_ScoreMetreQuantisedToSixteenths(benchmark::State& state) {
  sonarod::converter::ConversionOptions options;
  options.metre_mode = true;
  options.line_unit = sonarod::converter::LineUnit::Beat;
  options.tempo_changes = true;
  options.tempo_colour = 3;
  options.quantize = 120;
  const std::vector<std::uint8_t>& file = dense_drawing_file();
  std::size_t written = 0;
  for (auto _ : state) {
    sonarod::converter::Drawing drawing;
    if (!sonarod::converter::parse_drawing(file.data(), file.size(), drawing)) state.SkipWithError("drawing not read");
    const auto score = sonarod::converter::score_of(drawing, options);
    if (!score) state.SkipWithError("drawing not converted");
    written = score ? sonarod::converter::musicxml_document(*score, "dense").size() : 0;
    benchmark::DoNotOptimize(written);
  }
  state.counters["musicxml_bytes"] = double(written);
}

BENCHMARK(BM_ConvertFreeTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreMetreQuantisedToSixteenths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertMetreWithTempoChangesAndQuantising)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
