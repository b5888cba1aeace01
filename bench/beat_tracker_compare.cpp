// Which beat tracker to build the beat draft on: the Queen Mary DSP library's (complex-domain
// onset detection function, TempoTrackV2), aubio's tempo tracker, and the beat draft on the levels,
// each scored against the true beats of the rendered test songs (beat F-measure, ±70 ms).
//
//   build/bench/beat_tracker_compare OUT_FOLDER [part=tuning|held-out] [levels-only] [song=PART_OF_NAME]
//                                  [setting=value ...]
//
// Settings of the draft (BeatDraftSettings): preferred, octaves, change, tightness, window (of new
// notes), none and full (the onset background where new notes take no part and all of it), novelty
// and span (the share of the rows' change among them, and its frames either side). With
// levels-only the libraries are left out and each song's drafted metre, downbeat and tempo are shown
// beside its beat F (a quick check while tuning the draft).
//
// The songs of the clean, expressive and ensemble collections are rendered into OUT_FOLDER (shared
// with beat_draft_score). The libraries get the samples of the WAV file, the draft the levels.
#include <aubio/aubio.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dsp/onsets/DetectionFunction.h"
#include "dsp/tempotracking/TempoTrackV2.h"
#include "platform/media/fluid_synth_out.h"
#include "tools/beat_score.h"
#include "tools/song_recording.h"
#include "tools/test_song.h"
#include "tools/wav_image.h"
#include "viewer/analysis/beat_draft.h"
#include "viewer/opening/open_recording.h"

namespace {

using namespace sonarod;

constexpr int Rate = 44100;
constexpr int Step = 512;

std::vector<double> qm_beats(const std::vector<std::int16_t>& samples) {
  DFConfig config{};
  config.stepSize = Step;
  config.frameLength = 2 * Step;
  config.DFType = DF_COMPLEXSD;
  config.dbRise = 3;
  config.adaptiveWhitening = false;
  config.whiteningRelaxCoeff = -1;
  config.whiteningFloor = -1;
  DetectionFunction function(config);
  std::vector<double> frame(2 * Step);
  std::vector<double> df;
  for (std::size_t start = 0; start + 2 * Step <= samples.size(); start += Step) {
    for (int i = 0; i < 2 * Step; ++i) frame[std::size_t(i)] = samples[start + std::size_t(i)] / 32768.0;
    df.push_back(function.processTimeDomain(frame.data()));
  }
  // As the library's own plug-in does: the first two values are the detection function starting up.
  std::vector<double> used(df.begin() + 2, df.end());
  TempoTrackV2 tracker(Rate, Step);
  std::vector<double> periods(used.size(), 0.0), tempi, beats;  // sized by the caller, as the plug-in does
  tracker.calculateBeatPeriod(used, periods, tempi);
  tracker.calculateBeats(used, periods, beats);
  std::vector<double> seconds;
  for (double b : beats) seconds.push_back((b + 2) * Step / double(Rate) + Step / double(Rate));
  return seconds;
}

std::vector<double> aubio_beats(const std::vector<std::int16_t>& samples) {
  aubio_tempo_t* tempo = new_aubio_tempo("default", 2 * Step, Step, Rate);
  fvec_t* in = new_fvec(Step);
  fvec_t* out = new_fvec(1);
  std::vector<double> seconds;
  for (std::size_t start = 0; start + Step <= samples.size(); start += Step) {
    for (int i = 0; i < Step; ++i) in->data[i] = samples[start + std::size_t(i)] / 32768.0f;
    aubio_tempo_do(tempo, in, out);
    if (out->data[0] != 0) seconds.push_back(aubio_tempo_get_last_s(tempo));
  }
  del_fvec(in);
  del_fvec(out);
  del_aubio_tempo(tempo);
  return seconds;
}

std::vector<std::int16_t> read_samples(const std::string& wav) {
  std::ifstream file(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    samples.push_back(std::int16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)));
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: beat_tracker_compare OUT_FOLDER [part=tuning|held-out]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  bool held_out = false;
  bool levels_only = false;
  std::string only;
  viewer::BeatDraftSettings settings;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const double value = std::atof(argument.c_str() + equals + 1);
    if (argument == "part=held-out") held_out = true;
    else if (argument == "levels-only") levels_only = true;
    else if (name == "song") only = argument.substr(equals + 1);
    else if (name == "preferred") settings.preferred_period_frames = float(value);
    else if (name == "octaves") settings.preference_octaves = float(value);
    else if (name == "change") settings.tempo_change_cost = float(value);
    else if (name == "tightness") settings.tightness = float(value);
    else if (name == "dotted-none") settings.dotted_lead_none = float(value);
    else if (name == "dotted-full") settings.dotted_lead_full = float(value);
    else if (name == "dotted-grid") settings.dotted_grid_share = float(value);
    else if (name == "window") settings.new_note_window_frames = int(value);
    else if (name == "none") settings.soft_background_none = float(value);
    else if (name == "full") settings.soft_background_full = float(value);
    else if (name == "novelty") settings.soft_novelty_share = float(value);
    else if (name == "span") settings.novelty_span_frames = int(value);
    else if (argument != "part=tuning") {
      std::fprintf(stderr, "unknown setting %s\n", argv[i]);
      return 2;
    }
  }
  const tools::SongPart part = held_out ? tools::SongPart::HeldOut : tools::SongPart::Tuning;
  // FluidR3_GM's renderings, as every beat figure's.
  const tools::SongSound sound{"fluid", platform::find_soundfont()};
  const auto session = std::make_unique<viewer::Session>();
  viewer::Recording& recording = session->recording;
  if (levels_only)
    std::printf("%-34s %6s  %-5s %-5s %4s  %s\n", "song", "levels", "metre", "draft", "down", "drafted tempo");
  else
    std::printf("%-34s %6s %6s %6s\n", "song", "qm", "aubio", "levels");
  for (const tools::SongCollection collection :
       {tools::SongCollection::Clean, tools::SongCollection::Expressive, tools::SongCollection::Ensemble}) {
    double sums[3] = {};
    int songs = 0, downbeats_right = 0;
    for (const tools::SongRecipe& recipe : tools::song_collection(collection, part)) {
      if (!only.empty() && recipe.name.find(only) == std::string::npos) continue;
      const tools::TestSong song = tools::compose_song(recipe);
      const std::string path = tools::song_recording(song, folder.string(), sound);
      if (path.empty()) return 1;
      // The libraries read the rendered WAV file (the MP3 songs' too); the levels come from the
      // recording as the viewer opens it.
      recording.levels.fill(viewer::ResetLevel);
      recording.frame_count = 1;
      viewer::LevelsOptions options;
      options.use_fallback_cache = false;
      if (!viewer::levels_loaded(viewer::load_levels(recording, path, options))) return 1;
      const viewer::BeatDraft draft =
          viewer::draft_beats(recording.levels[0], viewer::ColumnCount, recording.frame_count, {}, settings);
      std::vector<double> level_beats;
      for (std::size_t i = 0; i < draft.lines.size(); i += std::size_t(draft.metre.lines_per_beat()))
        level_beats.push_back(draft.lines[i] * 0.02);
      const double levels_f = tools::score_beats(song.beats_s, level_beats).f_measure();
      if (levels_only) {
        const bool metre_right = draft.metre.beats_per_bar == song.metre.beats_per_bar &&
                                 draft.metre.dotted_quarter_beat == (song.metre.beat_quavers == 3);
        // The first downbeat line within the recording on a true downbeat (a line before the
        // recording's start lands on its first frame, where any line would seem a downbeat).
        std::size_t first_inside = 0;
        while (first_inside < draft.lines.size() && draft.lines[first_inside] < 0)
          first_inside += std::size_t(draft.metre.lines_per_bar());
        bool on_downbeat = false;
        for (double d : song.downbeats_s)
          on_downbeat = on_downbeat || (first_inside < draft.lines.size() && std::abs(d - draft.lines[first_inside] * 0.02) <= 0.07);
        const bool right = metre_right && on_downbeat;
        std::printf("%-34s %6.3f  %d/%-3d %d/%-3d %4s  %.0f-%.0f BPM\n", recipe.name.c_str(), levels_f,
                    song.metre.beats_per_bar * (song.metre.beat_quavers == 3 ? 3 : 1), song.metre.beat_quavers == 3 ? 8 : 4,
                    draft.metre.numerator(), draft.metre.denominator(), right ? "yes" : "no", draft.slowest_bpm,
                    draft.fastest_bpm);
        sums[2] += levels_f;
        downbeats_right += right ? 1 : 0;
        ++songs;
        continue;
      }
      const std::vector<std::int16_t> samples = read_samples((folder / sound.file_name(recipe.name, "wav")).string());
      const double f[3] = {tools::score_beats(song.beats_s, qm_beats(samples)).f_measure(),
                           tools::score_beats(song.beats_s, aubio_beats(samples)).f_measure(), levels_f};
      std::printf("%-34s %6.3f %6.3f %6.3f\n", recipe.name.c_str(), f[0], f[1], f[2]);
      for (int k = 0; k < 3; ++k) sums[k] += f[k];
      ++songs;
    }
    if (songs == 0) continue;
    if (levels_only)
      std::printf("%-34s %6.3f  downbeats right %d/%d\n\n", "mean", sums[2] / songs, downbeats_right, songs);
    else
      std::printf("%-34s %6.3f %6.3f %6.3f\n\n", "mean", sums[0] / songs, sums[1] / songs, sums[2] / songs);
  }
  return 0;
}
