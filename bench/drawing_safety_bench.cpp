// What keeping the drawing safe costs the user-interface thread on the longest recording (57999
// frames, a dense drawing): one gesture's copy and comparison (begin() at the press, end() at the
// release of a pen stroke), an undo and a redo, and the copy of the drawing handed to the recovery
// file's writer thread (drawing_file_bytes). The writer's own work, the checksums and the file, is
// measured apart: it runs off the user-interface thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "viewer/editing/drawing_file.h"
#include "viewer/editing/drawing_history.h"
#include "viewer/editing/recovery_file.h"
#include "viewer/session/session.h"

namespace {

using namespace sonarod::viewer;

constexpr int Frames = 57999;

Session& dense_session() {
  static Session& session = *[] {
    auto* s = new Session;  // lives as long as the program
    s->recording.frame_count = Frames;
    for (int f = 0; f < Frames; ++f) {
      if (f % 25 == 0) s->drawing[f][0] = 1;
      s->drawing[f][2 + (f / 40) % 74] = std::uint8_t(1 + (f / 200) % 16);
    }
    return s;
  }();
  return session;
}

void BM_PenStrokeGesture(benchmark::State& state) {
  Session& session = dense_session();
  DrawingHistory history(session);
  int frame = 0;
  for (auto _ : state) {
    history.begin();
    for (int f = frame; f < frame + 30; ++f)
      session.drawing[f][40] = std::uint8_t(session.drawing[f][40] == 3 ? 4 : 3);
    benchmark::DoNotOptimize(history.end("pen"));
    frame = (frame + 997) % (Frames - 40);
  }
}
BENCHMARK(BM_PenStrokeGesture)->Unit(benchmark::kMillisecond);

void BM_UndoRedoOfAStroke(benchmark::State& state) {
  Session& session = dense_session();
  DrawingHistory history(session);
  history.apply_as_one_step("pen", [&] {
    for (int f = 1000; f < 1030; ++f) session.drawing[f][41] = 5;
  });
  for (auto _ : state) {
    benchmark::DoNotOptimize(history.undo());
    benchmark::DoNotOptimize(history.redo());
  }
}
BENCHMARK(BM_UndoRedoOfAStroke)->Unit(benchmark::kMicrosecond);

void BM_RecoveryCopyOnTheUiThread(benchmark::State& state) {
  const Session& session = dense_session();
  for (auto _ : state) benchmark::DoNotOptimize(drawing_file_bytes(session));
}
BENCHMARK(BM_RecoveryCopyOnTheUiThread)->Unit(benchmark::kMillisecond);

void BM_RecoveryBytesOnTheWriterThread(benchmark::State& state) {
  const std::string drawing = drawing_file_bytes(dense_session());
  const RecordingIdentity recording{10'000'000, 0x12345678u, Frames};
  for (auto _ : state) benchmark::DoNotOptimize(recovery_file_bytes(recording, drawing));
}
BENCHMARK(BM_RecoveryBytesOnTheWriterThread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
