// How well the tuning estimate finds the tuning of songs whose tuning is known, and what it and the
// melody draft at a recording's own tuning cost on a 20-minute recording.
//
//   build/bench/tuning_score OUT_FOLDER [set=N] [long=1]
//
// Composes the measured test songs of set N (0, the default, is the set the estimate was tuned on;
// 1 is held out), renders each with FluidSynth at 44100 × 2^(−c/1200) Hz and stores it as a
// 44.1 kHz WAV file, which raises every note by c cents; the detunes run from −45 to +45 cents
// across the songs (set 1 at other values than set 0). Prints the truth, the estimate and the
// error per song, and the mean and largest error. long=1 also joins a song to 20 minutes (WAV, and
// MP3 at 128 kb/s when the ffmpeg tool is there) and prints the elapsed time of the estimate and of
// the levels the draft analyses at the recording's own tuning.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/fluid_synth_out.h"
#include "tools/song_render.h"
#include "tools/test_song.h"
#include "tools/wav_image.h"
#include "viewer/analysis/tuning.h"
#include "viewer/opening/draft_levels.h"
#include "viewer/opening/open_recording.h"

namespace {

using namespace sonarod;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The detune of song `index` of `count` in set `set`: −45..+45 cents, set 1 shifted by 4 cents.
double detune_of(int index, int count, int set) {
  const double step = 90.0 / (count - 1);
  double cents = -45.0 + step * index + (set % 2 == 1 ? 4.0 : 0.0);
  if (cents > 45.0) cents -= 90.0 + step;
  return std::round(cents * 10.0) / 10.0;
}

std::optional<std::vector<std::int16_t>> render_detuned(const tools::TestSong& song, const std::string& soundfont,
                                                        double cents) {
  return tools::render_midi(song.midi_file, soundfont, 44100.0 * std::exp2(-cents / 1200.0));
}

void time_long_recording(const std::filesystem::path& folder, const std::vector<std::int16_t>& song_samples,
                         double cents) {
  std::vector<std::int16_t> samples;
  const std::size_t twenty_minutes = 44100u * 60u * 20u - 44100u;
  while (samples.size() < twenty_minutes) {
    samples.insert(samples.end(), song_samples.begin(),
                   song_samples.begin() + std::min(song_samples.size(), twenty_minutes - samples.size()));
  }
  const std::string wav = (folder / "long.wav").string();
  if (!tools::write_bytes(wav, tools::make_wav_image(samples, 44100, 1))) return;
  std::vector<std::string> files = {wav};
  const std::string mp3 = (folder / "long.mp3").string();
  if (std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + wav + "' -c:a libmp3lame -b:a 128k '" +
                   mp3 + "'")
                      .c_str()) == 0) {
    files.push_back(mp3);
  }
  for (const std::string& file : files) {
    std::string error;
    const Clock::time_point start = Clock::now();
    const auto estimate = viewer::estimate_recording_tuning(file, error);
    const double estimate_s = seconds_since(start);
    std::printf("20 minutes %s: estimate %s (truth %+.1f) in %.3f s\n", file.substr(file.size() - 3).c_str(),
                estimate ? viewer::cents_text(estimate->cents).c_str() : error.c_str(), cents, estimate_s);
    // The draft's cost: the levels at the recording's own tuning, beside levels made at 440 Hz.
    const auto recording = std::make_unique<viewer::Recording>();
    viewer::LevelsOptions options;
    options.use_fallback_cache = false;
    std::filesystem::remove(file + ".sac");
    std::filesystem::remove((folder / "long.sac").string());
    Clock::time_point analysed = Clock::now();
    if (!viewer::levels_loaded(viewer::load_levels(*recording, file, options))) continue;
    const double analysis_s = seconds_since(analysed);
    std::unique_ptr<viewer::Recording> own;
    const Clock::time_point drafted = Clock::now();
    const viewer::FrameTable<float>& levels = viewer::levels_at_own_tuning(*recording, own);
    std::printf("  analysis at 440 Hz %.3f s; the draft's levels at its own tuning (%s) add %.3f s\n", analysis_s,
                &levels == &recording->levels ? "not needed" : "analysed", seconds_since(drafted));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tuning_score OUT_FOLDER [set=N] [long=1]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int set = 0;
  bool long_recording = false;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("set=", 0) == 0) {
      set = std::atoi(argument.c_str() + 4);
    } else if (argument == "long=1") {
      long_recording = true;
    } else {
      std::fprintf(stderr, "unknown setting %s\n", argv[i]);
      return 2;
    }
  }
  const std::string soundfont = platform::find_soundfont();
  if (soundfont.empty()) {
    std::fprintf(stderr, "no SoundFont\n");
    return 1;
  }
  const std::vector<tools::SongRecipe> recipes = tools::measured_song_recipes(set);
  double error_sum = 0.0;
  double error_max = 0.0;
  int within = 0;
  std::vector<std::int16_t> first_song;
  double first_cents = 0.0;
  std::printf("%-24s %7s %9s %7s %9s\n", "song", "truth", "estimate", "error", "agreement");
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    const tools::TestSong song = tools::compose_song(recipes[i]);
    const double cents = detune_of(static_cast<int>(i), static_cast<int>(recipes.size()), set);
    const auto samples = render_detuned(song, soundfont, cents);
    const std::string wav = (folder / (recipes[i].name + ".wav")).string();
    if (!samples || !tools::write_bytes(wav, tools::make_wav_image(*samples, 44100, 1))) {
      std::fprintf(stderr, "%s: cannot render\n", recipes[i].name.c_str());
      return 1;
    }
    if (i == 0) {
      first_song = *samples;
      first_cents = cents;
    }
    std::string error;
    const auto estimate = viewer::estimate_recording_tuning(wav, error);
    if (!estimate || !estimate->found()) {
      std::fprintf(stderr, "%s: no estimate %s\n", recipes[i].name.c_str(), error.c_str());
      return 1;
    }
    double difference = estimate->cents - cents;
    difference -= 100.0 * std::round(difference / 100.0);
    error_sum += std::abs(difference);
    error_max = std::max(error_max, std::abs(difference));
    within += std::abs(difference) <= 3.0 ? 1 : 0;
    std::printf("%-24s %+7.1f %+9.1f %+7.1f %9.2f\n", recipes[i].name.c_str(), cents, estimate->cents, difference,
                estimate->agreement);
  }
  std::printf("set %d: mean |error| %.2f cents, largest %.2f cents, %d of %zu within 3 cents\n", set,
              error_sum / recipes.size(), error_max, within, recipes.size());
  if (long_recording) time_long_recording(folder, first_song, first_cents);
  return 0;
}
