// CPU of the player's stretching against the Rubber Band command-line tool on the same audio: the
// player renders N seconds (default 20) of a stereo 44.1 kHz recording at the given speed with the
// pitch kept, pulled block by block as the sound server pulls it but as fast as it can, and the
// same recording is stretched by `rubberband -t 1/speed` with the same engine. Both are printed as
// CPU seconds per second of output, and the player's share of it (rendering at 100 %, the
// recording as it is, is taken off: that part is no stretching).
// With --paced the blocks are pulled in real time, one every 10 ms, as a sound server pulls them
// (the stretcher's caches are then cold at every block, as in the viewer).
//   build/bench/stretch_render_cpu [--speed P] [--engine finer|faster] [--paced] [seconds]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "viewer/playback/audio_player.h"
#include "bench/rubberband_tool.h"
#include "tools/wav_image.h"

namespace {

using sonarod::platform::AudioOutput;
using sonarod::platform::RenderFunction;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Pulls on request, as the sound server's thread does.
struct PulledOutput final : AudioOutput {
  bool start(int channel_count, RenderFunction function) override {
    channels = channel_count;
    render = std::move(function);
    return true;
  }
  void stop() override { render = nullptr; }
  std::int64_t played_frames() const override { return 0; }
  bool failed() const override { return false; }
  int channels = 0;
  RenderFunction render;
};

// A stereo recording: a scale of two-tone chords with a little noise, so the stretcher has
// partials and transients to work on.
std::string make_recording(int seconds) {
  const std::string path = "/tmp/sonarod_stretch_render_cpu.wav";
  std::vector<std::int16_t> samples(std::size_t(44100) * 2 * std::size_t(seconds));
  unsigned noise = 1;
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    const double hz = 220.0 * std::pow(2.0, double((i / 11025) % 24) / 12.0);
    noise = noise * 1103515245u + 12345u;
    const double n = double((noise >> 16) & 0x7fff) / 32768.0 - 0.5;
    const double t = double(i) / 44100.0;
    const double v = 0.25 * std::sin(2 * M_PI * hz * t) + 0.15 * std::sin(2 * M_PI * hz * 1.5 * t) + 0.02 * n;
    samples[2 * i] = static_cast<std::int16_t>(20000 * v);
    samples[2 * i + 1] = static_cast<std::int16_t>(20000 * (0.9 * v));
  }
  sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(samples, 44100, 2));
  return path;
}

// CPU seconds of rendering `seconds` of output at `speed` through the player.
double player_cpu(const std::string& wav, double speed, bool finer, int seconds, bool paced) {
  PulledOutput* output = nullptr;
  sonarod::viewer::AudioPlayer player(sonarod::platform::steady_clock(), [&] {
    auto made = std::make_unique<PulledOutput>();
    output = made.get();
    return made;
  });
  player.set_stretch_engine(finer ? sonarod::platform::StretchEngine::Finer : sonarod::platform::StretchEngine::Faster);
  player.set_rate(speed, 0);
  if (player.open(wav) != sonarod::viewer::PlayerOk || output == nullptr) return -1;
  player.play(0);
  std::vector<float> block(441 * std::size_t(output->channels));
  const double before = cpu_seconds();
  auto due = std::chrono::steady_clock::now();
  for (int k = 0; k < seconds * 100; ++k) {
    if (paced) {
      due += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(due);
    }
    std::fill(block.begin(), block.end(), 0.0f);
    output->render(block.data(), 441);
  }
  return cpu_seconds() - before;
}


}  // namespace

int main(int argc, char** argv) {
  int percent = 50;
  bool finer = true, paced = false;
  int seconds = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--speed" && i + 1 < argc) {
      percent = std::clamp(std::atoi(argv[++i]), 25, 200);
    } else if (arg == "--engine" && i + 1 < argc) {
      finer = std::string(argv[++i]) != "faster";
    } else if (arg == "--paced") {
      paced = true;
    } else {
      seconds = std::max(1, std::atoi(arg.c_str()));
    }
  }
  const double speed = percent / 100.0;
  // The recording the output covers: seconds × speed of it.
  const int recording_seconds = std::max(1, static_cast<int>(std::ceil(seconds * speed)));
  const std::string wav = make_recording(recording_seconds);
  const double plain = player_cpu(wav, 1.0, finer, recording_seconds, paced);
  const double stretched = player_cpu(wav, speed, finer, seconds, paced);
  const double tool = bench_support::rubberband_cpu_seconds(wav, speed, finer);
  std::remove(wav.c_str());
  if (stretched < 0 || plain < 0) {
    std::fprintf(stderr, "the player could not open the recording\n");
    return 1;
  }
  const double player_share = (stretched - plain) / seconds;
  std::printf("%d %%, %s engine, %d s of output from %d s of stereo 44.1 kHz\n", percent, finer ? "finer" : "faster",
              seconds, recording_seconds);
  std::printf("player: %.3f s CPU stretched, %.3f s as it is: stretching %.1f %% of one core\n", stretched, plain,
              100 * player_share);
  if (tool < 0) {
    std::printf("rubberband: could not be run\n");
    return 0;
  }
  std::printf("rubberband %s: %.3f s CPU = %.1f %% of one core\n", finer ? "-3" : "-2", tool, 100 * tool / seconds);
  std::printf("player / rubberband: %.2f\n", player_share / (tool / seconds));
  return 0;
}
