// The probe: the straightforward weighted-kernel analysis that the viewer's analysis is measured
// against. Each note's Hamming weights and phasor are multiplied out into one complex kernel over
// its whole window (no folding about the instant, no frames sharing a pass over a kernel), and each
// frame's power is the dot product of that kernel with the frame's samples, in AVX2 with FMA on 2
// threads, which take pieces of 64 frames in turn and run each note's kernel over the piece. The
// whole 16-bit WAV file is read into memory first (the project's WAV reader) and the levels are
// the viewer's (dB, floored at -60); nothing is written.
//
//   build/bench/analysis_probe FILE.wav      prints the frames and the seconds the analysis took
//
// bench/analysis_speed runs it and `SonaroD --analyze` in turns on the same file.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/frame_analysis.h"
#include "viewer/analysis/wav_reader.h"
#include "viewer/session/session.h"

namespace sonarod::bench {

float probe_power(const float* samples, const float* kernel_re, const float* kernel_im, int length);

namespace {

using viewer::ColumnCount;
using viewer::FirstNoteColumn;
using viewer::HopSamples;
using viewer::LastNoteColumn;
using viewer::NoteWindowLength;

struct Kernel {
  int length = 0;  // N rounded up to a multiple of 8, zeros after N
  int window = 0;  // N
  std::vector<float> re, im;
};

std::vector<Kernel> make_kernels() {
  std::vector<Kernel> kernels(ColumnCount);
  constexpr double TwoPi = 2.0 * 3.141592653589793238462643383279502884;
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    Kernel& k = kernels[c];
    const int N = NoteWindowLength[c];
    k.window = N;
    k.length = (N + 7) / 8 * 8;
    k.re.assign(static_cast<std::size_t>(k.length), 0.0f);
    k.im.assign(static_cast<std::size_t>(k.length), 0.0f);
    for (int n = 0; n < N; ++n) {
      const double weight = 27.0 / 23.0 - std::cos(TwoPi * n / N);
      const double phase = TwoPi * ((36L * n) % N) / N;
      k.re[n] = static_cast<float>(weight * std::cos(phase));
      k.im[n] = static_cast<float>(-weight * std::sin(phase));
    }
  }
  return kernels;
}

}  // namespace
}  // namespace sonarod::bench

int main(int argc, char** argv) {
  using namespace sonarod;
  using namespace sonarod::bench;
  if (argc != 2) {
    std::fprintf(stderr, "usage: analysis_probe FILE.wav\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto session = std::make_unique<viewer::Session>();
  viewer::Recording& recording = session->recording;
  viewer::WavReader reader;
  if (!reader.open(argv[1], recording)) return 1;
  const int frames = recording.frame_count;
  // The samples with the longest window's half of zeros before the first and after the last frame.
  constexpr int Reach = viewer::WindowCentre;
  std::vector<float> samples(static_cast<std::size_t>(frames) * HopSamples + 2 * Reach + 8, 0.0f);
  reader.read_timeline(samples.data() + Reach, static_cast<int>(samples.size()) - Reach - 8);
  const std::vector<Kernel> kernels = make_kernels();

  constexpr int PieceFrames = 64;
  std::atomic<int> next_piece{0};
  const auto work = [&] {
    for (int piece = next_piece++; piece * PieceFrames < frames; piece = next_piece++) {
      const int first = piece * PieceFrames;
      const int end = std::min(frames, first + PieceFrames);
      for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
        const Kernel& k = kernels[c];
        const double scale = 1.0 / (double(k.window) * k.window);
        for (int f = first; f < end; ++f) {
          const float* window = samples.data() + static_cast<std::size_t>(f) * HopSamples + Reach - k.window / 2;
          const double power = probe_power(window, k.re.data(), k.im.data(), k.length) * scale;
          recording.levels[f][c] = power <= viewer::PowerFloor ? viewer::LevelFloor
                                                               : static_cast<float>(10.0 * std::log10(power));
        }
      }
    }
  };
  std::thread helper(work);
  work();
  helper.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d frames in %.3f s\n", frames, seconds);
  return 0;
}
