// How well the tuning estimate finds the tuning of songs whose tuning is known, and what it and the
// melody draft at a recording's own tuning cost on a 19-minute recording.
//
//   build/bench/tuning_score OUT_FOLDER [part=tuning|held-out|both] [long=1] [sound=fluid|musescore|timgm]
//
// Composes the test songs of the chosen part (tuning: the part the estimate was tuned on;
// held-out: songs it never saw): the clean collection, each song detuned by the generator's pitch
// bend on every melodic channel, from −45 to +45 cents across the songs (the held-out part at other
// values); the expressive, ensemble and sung collections as their recipes detune them (with vibrato and
// slides). Renders each with FluidSynth, encodes the MP3 ones with the ffmpeg tool, and estimates
// the tuning of the file as the viewer opens it. Prints two truths per song, the bend the generator
// applies and the tuning the song sounds at (the bend plus the SoundFont's own offsets of the keys
// it plays, tools/sounding_tuning.h; measured once and kept in OUT_FOLDER/key-pitch.txt), the
// estimate and its error from each, and the mean and largest errors per collection. long=1 also
// joins a song to 19 minutes (WAV, and MP3 at 128 kb/s) and prints the elapsed time of the
// estimate and of the levels the draft analyses at the recording's own tuning. sound= renders the
// songs with another SoundFont's samples (tools/song_sound.h; the default, fluid, is FluidR3_GM),
// each sound's files kept apart in OUT_FOLDER and the sounding truth measured on that font's keys
// (OUT_FOLDER/key-pitch.SOUND.txt); a song the font cannot play is left out with a message.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/fluid_synth_out.h"
#include "tools/song_recording.h"
#include "tools/song_render.h"
#include "tools/song_sound.h"
#include "tools/sounding_tuning.h"
#include "tools/test_song.h"
#include "tools/wav_image.h"
#include "viewer/analysis/companion_file.h"
#include "viewer/analysis/melody_draft.h"
#include "viewer/analysis/tuning.h"
#include "viewer/opening/draft_levels.h"
#include "viewer/opening/open_recording.h"

extern char** environ;

namespace {

using namespace sonarod;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the whole process (every thread) so far, in seconds: what a run costs however
// busy the machine is with other work.
double processor_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The detune of clean song `index` of `count`: −45..+45 cents; the held-out part shifted by 4 cents.
double clean_detune(std::size_t index, std::size_t count, tools::SongPart part) {
  const double step = 90.0 / double(count - 1);
  double cents = -45.0 + step * double(index) + (part == tools::SongPart::HeldOut ? 4.0 : 0.0);
  if (cents > 45.0) cents -= 90.0 + step;
  return std::round(cents * 10.0) / 10.0;
}

// The error of an estimate from a truth, folded into −50..50 cents.
double error_of(double estimate, double truth) {
  const double difference = estimate - truth;
  return difference - 100.0 * std::round(difference / 100.0);
}

struct Errors {
  double error_sum = 0.0;
  double error_max = 0.0;
  int within = 0;
  int songs = 0;
  void add(double error) {
    error_sum += std::abs(error);
    error_max = std::max(error_max, std::abs(error));
    within += std::abs(error) <= 3.0 ? 1 : 0;
    ++songs;
  }
};

// The errors from the sounding truth and from the bend.
struct Tally {
  Errors sounding, bend;
  void add(double from_sounding, double from_bend) {
    sounding.add(from_sounding);
    bend.add(from_bend);
  }
  void print(const std::string& name) const {
    for (const auto& [errors, truth] : {std::pair{&sounding, "sounding"}, std::pair{&bend, "bend"}}) {
      std::printf("%-22s from the %-8s mean |error| %.2f cents, largest %.2f, %d of %d within 3 cents\n", name.c_str(),
                  truth, errors->songs > 0 ? errors->error_sum / errors->songs : 0.0, errors->error_max, errors->within,
                  errors->songs);
    }
  }
};

// Renders the song (and its MP3) into `folder` unless there already; the file to estimate.
std::string render(const tools::TestSong& song, const std::filesystem::path& folder, const tools::SongSound& sound,
                   std::vector<std::int16_t>* samples_out) {
  const std::string wav = (folder / sound.file_name(song.recipe.name, "wav")).string();
  const std::string mp3 = (folder / sound.file_name(song.recipe.name, "mp3")).string();
  if (!std::filesystem::exists(wav) || samples_out != nullptr) {
    const auto samples = tools::render_midi(song.midi_file, sound.soundfont);
    if (!samples || !tools::write_bytes(wav, tools::make_wav_image(*samples, 44100, 1))) return {};
    if (samples_out != nullptr) *samples_out = *samples;
  }
  if (!song.recipe.mp3) return wav;
  if (!std::filesystem::exists(mp3) && !tools::encode_mp3(wav, mp3)) return {};
  return mp3;
}

void time_long_recording(const std::filesystem::path& folder, const tools::SongSound& sound,
                         const std::vector<std::int16_t>& song_samples, double cents) {
  // 19 minutes: the longest 16-bit WAV file the viewer opens holds 57999 frames.
  std::vector<std::int16_t> samples;
  const std::size_t long_length = 44100u * 60u * 19u;
  while (samples.size() < long_length) {
    samples.insert(samples.end(), song_samples.begin(),
                   song_samples.begin() + static_cast<long>(std::min(song_samples.size(), long_length - samples.size())));
  }
  const std::string wav = (folder / sound.file_name("long", "wav")).string();
  if (!tools::write_bytes(wav, tools::make_wav_image(samples, 44100, 1))) return;
  std::vector<std::string> files = {wav};
  const std::string mp3 = (folder / sound.file_name("long", "mp3")).string();
  if (tools::encode_mp3(wav, mp3)) files.push_back(mp3);
  for (const std::string& file : files) {
    std::string error;
    const Clock::time_point start = Clock::now();
    const double start_processor = processor_seconds();
    const auto estimate = viewer::estimate_recording_tuning(file, error);
    const double estimate_s = seconds_since(start);
    const double estimate_cpu = processor_seconds() - start_processor;
    std::printf("19 minutes, %s: estimate %s (truth %+.1f): %.3f s elapsed, %.3f s of processor time\n",
                file.substr(file.size() - 3).c_str(),
                estimate ? viewer::cents_text(estimate->cents).c_str() : error.c_str(), cents, estimate_s, estimate_cpu);
    // The draft's cost: the levels at the recording's own tuning, beside levels made at 440 Hz.
    const auto recording = std::make_unique<viewer::Recording>();
    viewer::LevelsOptions options;
    options.use_fallback_cache = false;
    std::filesystem::remove(viewer::companion_path(file, ".sac"));
    Clock::time_point start_time = Clock::now();
    double start_cpu = processor_seconds();
    if (!viewer::levels_loaded(viewer::load_levels(*recording, file, options))) continue;
    std::printf("  analysis at 440 Hz: %.3f s elapsed, %.3f s of processor time\n", seconds_since(start_time),
                processor_seconds() - start_cpu);
    std::unique_ptr<viewer::Recording> own;
    start_time = Clock::now();
    start_cpu = processor_seconds();
    const int first_column = viewer::lowest_useful_column({});
    const viewer::FrameTable<float>& levels =
        viewer::levels_at_own_tuning(*recording, own, {0, viewer::FrameCapacity, first_column});
    std::printf("  the draft's levels at its own tuning (%s): %.3f s elapsed, %.3f s of processor time\n",
                &levels == &recording->levels ? "not needed" : "analysed", seconds_since(start_time),
                processor_seconds() - start_cpu);
    // A passage of 30 s in the middle, as when a selection is drafted.
    start_time = Clock::now();
    start_cpu = processor_seconds();
    viewer::levels_at_own_tuning(*recording, own, {30000, 31500, first_column});
    std::printf("  the same for a passage of 30 s: %.3f s elapsed, %.3f s of processor time\n",
                seconds_since(start_time), processor_seconds() - start_cpu);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tuning_score OUT_FOLDER [part=tuning|held-out|both] [long=1]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  std::string part_name = "both", sound_name = "fluid";
  bool long_recording = false;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("part=", 0) == 0) {
      part_name = argument.substr(5);
    } else if (argument == "long=1") {
      long_recording = true;
    } else if (argument.rfind("sound=", 0) == 0) {
      sound_name = argument.substr(6);
    } else {
      std::fprintf(stderr, "unknown setting %s\n", argv[i]);
      return 2;
    }
  }
  std::string error;
  const std::optional<tools::SongSound> sound = tools::song_sound(sound_name, platform::find_soundfont(), error);
  if (!sound) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!sound->is_default()) std::printf("sound %s: %s\n\n", sound->name.c_str(), sound->soundfont.c_str());
  tools::SoundFontCheck font_check(sound->soundfont);
  std::vector<tools::SongPart> parts;
  if (part_name != "held-out") parts.push_back(tools::SongPart::Tuning);
  if (part_name != "tuning") parts.push_back(tools::SongPart::HeldOut);

  std::vector<std::int16_t> long_song;
  double long_cents = 0.0;
  tools::KeyPitchTable key_pitches(sound->soundfont, (folder / sound->file_name("key-pitch", "txt")).string());
  std::printf("%-30s %7s %8s %9s %7s %7s %9s %7s\n", "song", "bend", "sounding", "estimate", "error", "(bend)",
              "agreement", "steady");
  for (const tools::SongPart part : parts) {
    const char* part_text = part == tools::SongPart::Tuning ? "tuning" : "held-out";
    Tally all;
    for (const auto& [collection, name] : {std::pair{tools::SongCollection::Clean, "clean"},
                                           std::pair{tools::SongCollection::Expressive, "expressive"},
                                           std::pair{tools::SongCollection::Ensemble, "ensemble"},
                                           std::pair{tools::SongCollection::Sung, "sung"}}) {
      std::vector<tools::SongRecipe> recipes = tools::song_collection(collection, part);
      if (collection == tools::SongCollection::Clean) {
        for (std::size_t i = 0; i < recipes.size(); ++i) {
          recipes[i].detune_cents = clean_detune(i, recipes.size(), part);
          recipes[i].name += "-detuned";
        }
      }
      Tally tally;
      for (const tools::SongRecipe& recipe : recipes) {
        const tools::TestSong song = tools::compose_song(recipe);
        if (const std::string lack = font_check.lack(song.midi_file); !lack.empty()) {
          std::printf("%-30s left out: %s\n", recipe.name.c_str(), lack.c_str());
          continue;
        }
        const bool keep = long_recording && long_song.empty();
        const std::string file = render(song, folder, *sound, keep ? &long_song : nullptr);
        if (file.empty()) {
          std::fprintf(stderr, "%s: cannot render\n", recipe.name.c_str());
          return 1;
        }
        if (keep) long_cents = song.detune_cents;
        std::string error;
        const auto estimate = viewer::estimate_recording_tuning(file, error);
        if (!estimate || !estimate->found()) {
          std::fprintf(stderr, "%s: no estimate %s\n", recipe.name.c_str(), error.c_str());
          return 1;
        }
        const double sounding = tools::sounding_tuning(song, key_pitches);
        const double from_sounding = error_of(estimate->cents, sounding);
        const double from_bend = error_of(estimate->cents, song.detune_cents);
        tally.add(from_sounding, from_bend);
        all.add(from_sounding, from_bend);
        std::printf("%-30s %+7.1f %+8.1f %+9.1f %+7.1f %+7.1f %9.2f %7.1f\n", recipe.name.c_str(), song.detune_cents,
                    sounding, estimate->cents, from_sounding, from_bend, estimate->agreement, estimate->steady_weight);
      }
      tally.print(std::string(name) + " " + part_text);
    }
    all.print(std::string("all ") + part_text);
  }
  if (long_recording) time_long_recording(folder, *sound, long_song, long_cents);
  return 0;
}
