// Speed of the graph display: a full redraw at the largest row height on a wide graph, and one
// step of the play line (repairing the column it leaves and drawing it at the next frame).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "viewer/analysis/model.h"
#include "viewer/display/color_scale.h"
#include "viewer/display/graph_rendering.h"

namespace {

using namespace sonarod::viewer;

constexpr int GraphWidth = 1600;

// A 1600-pixel graph with 12-pixel rows over a file of varied levels, pen marks, lines and strips.
GraphInputs prepare(int frame_pixels) {
  reset_file_state();
  FrameCount = 20000;
  std::uint32_t state = 1;
  for (int f = 0; f < FrameCount; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      state = state * 1664525u + 1013904223u;
      LevelMatrix[f][c] = -40.0f * static_cast<float>(state >> 8) / 16777216.0f;
    }
    if (f % 50 == 0) DrawLayer[f][0] = 3;
    if (f % 7 == 0) DrawLayer[f][40] = 10;
  }
  LineWidth = 12;
  FramePixels = frame_pixels;
  FirstFrame = 0;
  GraphBitmap.resize(GraphWidth, NoteCount * 12 + LegendLines);
  for (Bitmap24* b : {&PlayLineBitmap, &ColumnBitmap, &LineColumnBitmap}) b->resize(1, NoteCount * 12);
  FontBitmap.resize(MinFontBitmapWidth, MinFontBitmapHeight);
  FontBitmap.fill(grey(128));
  build_color_tables(false, ColorBitmap);
  init_line_bitmaps();
  GraphInputs in;
  in.strips_enabled = true;
  in.show_right = true;
  return in;
}

void BM_WriteGraph(benchmark::State& state) {
  const GraphInputs in = prepare(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    write_graph(in);
    benchmark::DoNotOptimize(ScreenImage.data());
  }
  take_screen_damage();
}
BENCHMARK(BM_WriteGraph)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_WriteLineStep(benchmark::State& state) {
  const GraphInputs in = prepare(1);
  write_graph(in);
  int frame = BorderInset + 1;
  for (auto _ : state) {
    write_line(frame, in);  // repairs the previous frame's column, draws the line at this one
    frame = frame + 1 < GraphWidth - BorderInset ? frame + 1 : BorderInset + 1;
    benchmark::DoNotOptimize(ScreenImage.data());
  }
  take_screen_damage();
}
BENCHMARK(BM_WriteLineStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
