// Speed of the graph display: a full redraw at the largest row height on a wide graph, and one
// step of the play line (repairing the column it leaves and drawing it at the next frame).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "viewer/render/color_scale.h"
#include "viewer/render/graph_rendering.h"
#include "viewer/session/session.h"

namespace {

using namespace sonarod::viewer;

constexpr int GraphWidth = 1600;

Session& session = *new Session;  // lives as long as the program
GraphCanvas& canvas = *new GraphCanvas;

// A 1600-pixel graph with 12-pixel rows over a file of varied levels, pen marks, lines and strips.
GraphInputs prepare(int frame_pixels) {
  session.reset_file_state();
  session.recording.frame_count = 20000;
  std::uint32_t state = 1;
  for (int f = 0; f < session.recording.frame_count; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      state = state * 1664525u + 1013904223u;
      session.recording.levels[f][c] = -40.0f * static_cast<float>(state >> 8) / 16777216.0f;
    }
    if (f % 50 == 0) session.drawing[f][0] = 3;
    if (f % 7 == 0) session.drawing[f][40] = 10;
  }
  session.view.row_height_px = 12;
  session.view.frame_pixels = frame_pixels;
  session.view.first_frame = 0;
  canvas.graph.resize(GraphWidth, NoteCount * 12 + LegendLines);
  for (Bitmap24* b : {&canvas.play_line, &canvas.column_scratch, &canvas.line_column_scratch})
    b->resize(1, NoteCount * 12);
  canvas.glyphs.resize(MinFontBitmapWidth, MinFontBitmapHeight);
  canvas.glyphs.fill(grey(128));
  build_color_tables(canvas.level_colours, false, canvas.class_colours);
  init_line_bitmaps(session, canvas);
  GraphInputs in;
  in.strips_enabled = true;
  in.show_right = true;
  return in;
}

void BM_WriteGraph(benchmark::State& state) {
  const GraphInputs in = prepare(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    write_graph(session, canvas, in);
    benchmark::DoNotOptimize(canvas.screen.data());
  }
  take_screen_damage(canvas);
}
BENCHMARK(BM_WriteGraph)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_WriteLineStep(benchmark::State& state) {
  const GraphInputs in = prepare(1);
  write_graph(session, canvas, in);
  int frame = BorderInset + 1;
  for (auto _ : state) {
    write_line(session, canvas, frame,
               in);  // repairs the previous frame's column, draws the line at this one
    frame = frame + 1 < GraphWidth - BorderInset ? frame + 1 : BorderInset + 1;
    benchmark::DoNotOptimize(canvas.screen.data());
  }
  take_screen_damage(canvas);
}
BENCHMARK(BM_WriteLineStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
