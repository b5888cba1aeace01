// How well the beat draft finds the beats, the bars and the music's place in them, on test songs
// whose beats are known (tools/test_song: steady, rubato, accelerando, ritardando, fermata; 4/4,
// 3/4 and 6/8; solos, drums, ensembles, detuned, MP3). For each song it renders the recording (the
// WAV and MP3 files and the analysis caches stay in OUT_FOLDER for later runs), runs
// `SonaroD --draft --melody --beats` on it through the command's own code, and scores:
//   beat F     the drafted lines, one per felt beat, against the true beats (±70 ms);
//   downbeat   right when the first line lies within 70 ms of a true downbeat and the metre is the
//              song's (beats a bar and the beat's unit);
//   bars       every bar's first line (each numerator-th line from the first) against the true
//              downbeats, F-measure ±70 ms: a line too many or too few shifts every bar after it;
//   in place   the drawing converted by sdw2mid's core with the options the command printed: the
//              share of the lead's notes that come out at the right pitch in the right bar on the
//              right sixteenth (the best whole-bar shift of the numbering allowed).
//
//   build/bench/beat_draft_score OUT_FOLDER [songs=clean|expressive|ensemble|all] [part=tuning|held-out|both]
//                                [sound=fluid|musescore|timgm]
//
// sound= renders the songs with another SoundFont's samples (tools/song_sound.h; the default,
// fluid, is FluidR3_GM), each sound's files kept apart in OUT_FOLDER; a song the font cannot play
// is left out with a message.
//
// Prints one row per song and the means of each collection and part.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "converter/core/command_line.h"
#include "converter/core/conversion.h"
#include "converter/core/timeline.h"
#include "platform/media/fluid_synth_out.h"
#include "tools/beat_score.h"
#include "tools/song_recording.h"
#include "tools/song_sound.h"
#include "tools/test_song.h"
#include "viewer/analysis/beat_draft.h"
#include "viewer/app/draft_command.h"
#include "viewer/opening/beat_draft_command.h"

namespace {

using namespace sonarod;

// The position of `t` in true beats (fractional), by the beats around it.
double beat_position(const std::vector<double>& beats, double t) {
  if (beats.size() < 2) return 0;
  std::size_t i = 1;
  while (i + 1 < beats.size() && beats[i] < t) ++i;
  return double(i - 1) + (t - beats[i - 1]) / (beats[i] - beats[i - 1]);
}

struct Placement {
  int notes = 0;
  int placed = 0;
};

// The lead's notes against the converted drawing's notes: same pitch, same sixteenth counted from
// the first downbeat, the best whole-bar shift.
Placement place_notes(const tools::TestSong& song, const converter::Timeline& timeline, std::int64_t start_tick,
                      int ticks_per_sixteenth, int bar_sixteenths) {
  std::map<std::pair<std::int64_t, int>, int> drafted;  // (sixteenth, pitch)
  for (const auto& track : timeline.track_notes)
    for (const converter::NoteEvent& event : track)
      if (event.on) {
        const double sixteenth = double(event.tick - start_tick) / ticks_per_sixteenth;
        drafted[{std::llround(sixteenth), event.note}] = 1;
      }
  const std::size_t first_downbeat = [&] {
    for (std::size_t i = 0; i < song.beats_s.size(); ++i)
      if (!song.downbeats_s.empty() && std::abs(song.beats_s[i] - song.downbeats_s.front()) < 1e-6) return i;
    return std::size_t(0);
  }();
  const int beat_sixteenths = 2 * song.metre.beat_quavers;
  std::vector<std::pair<std::int64_t, int>> truth;
  for (const tools::MelodyNote& note : song.melody) {
    const double beats = beat_position(song.beats_s, note.onset_s) - double(first_downbeat);
    truth.push_back({std::llround(beats * beat_sixteenths), note.midi_note});
  }
  Placement best{int(truth.size()), 0};
  for (int shift = -4; shift <= 4; ++shift) {
    int placed = 0;
    for (const auto& [sixteenth, pitch] : truth)
      if (drafted.count({sixteenth + std::int64_t(shift) * bar_sixteenths, pitch}) != 0) ++placed;
    best.placed = std::max(best.placed, placed);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: beat_draft_score OUT_FOLDER [songs=clean|expressive|ensemble|all] [part=tuning|held-out|both]\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  std::string songs = "all", part = "both", sound_name = "fluid";
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals), value = equals == std::string::npos ? "" : argument.substr(equals + 1);
    if (name == "songs") songs = value;
    else if (name == "part") part = value;
    else if (name == "sound") sound_name = value;
    else {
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
  std::vector<std::string> summary;
  for (const tools::SongGroup& group : tools::song_groups(songs, part)) {
    double f_sum = 0, placed_sum = 0, bars_sum = 0;
    int downbeats_right = 0, count = 0;
    std::printf("%s\n%-34s %5s %6s  %-5s %-5s %5s %6s %9s  %s\n", group.name.c_str(), "song", "tempo", "beatF", "metre",
                "draft", "down", "bars", "in place", "drafted tempo");
    for (const tools::SongRecipe& recipe : group.recipes) {
      const tools::TestSong song = tools::compose_song(recipe);
      if (const std::string lack = font_check.lack(song.midi_file); !lack.empty()) {
        std::printf("%-34s left out: %s\n", recipe.name.c_str(), lack.c_str());
        continue;
      }
      const std::string recording = tools::song_recording(song, folder, *sound);
      if (recording.empty()) {
        std::fprintf(stderr, "%s: cannot render\n", recipe.name.c_str());
        return 1;
      }
      const std::string drawing = (std::filesystem::path(folder) / sound->file_name(recipe.name, "beats.sdw")).string();
      std::ostringstream out, err;
      if (viewer::run_draft_command({"--melody", "--beats", "--force", "-o", drawing, recording}, out, err) != 0) {
        std::fprintf(stderr, "%s: %s\n", recipe.name.c_str(), err.str().c_str());
        return 1;
      }
      // The sdw2mid options the command printed, taken as they are.
      std::vector<std::string> options;
      std::string line;
      std::istringstream lines(out.str());
      while (std::getline(lines, line))
        if (line.rfind("sdw2mid options: ", 0) == 0) {
          std::istringstream words(line.substr(17));
          for (std::string word; words >> word;) options.push_back(word);
        }
      options.push_back(drawing);
      std::string error;
      const auto command = converter::parse_command_line(options, error);
      converter::Drawing converted;
      double f = 0, bars_f = 0;
      bool downbeat_right = false;
      Placement placement{int(song.melody.size()), 0};
      std::string metre_text = "-";
      if (command && converter::load_for_conversion(drawing, command->options, converted) == converter::InputCheck::Ready) {
        const converter::ConversionOptions& o = command->options;
        metre_text = std::to_string(o.numerator) + "/" + std::to_string(o.denominator());
        std::vector<int> lines_frames;
        for (int frame = 0; frame < converted.frame_count; ++frame)
          if (converter::is_rhythm_line(converted, o, frame)) lines_frames.push_back(frame);
        const int per_beat = o.denominator() == 8 ? 3 : 1;
        std::vector<double> felt;
        for (std::size_t i = 0; i < lines_frames.size(); i += std::size_t(per_beat)) felt.push_back(lines_frames[i] * 0.02);
        f = tools::score_beats(song.beats_s, felt).f_measure();
        const bool metre_right = o.numerator == song.metre.beats_per_bar * (song.metre.beat_quavers == 3 ? 3 : 1) &&
                                 o.denominator() == (song.metre.beat_quavers == 3 ? 8 : 4);
        bool on_downbeat = false;
        for (double d : song.downbeats_s) on_downbeat = on_downbeat || std::abs(d - felt.front()) <= 0.07;
        downbeat_right = metre_right && on_downbeat;
        // Every bar's first line against the true downbeats: a line too many or too few (a fermata
        // filled with beats, lines before the recording's start gathered on its first frame)
        // shifts every bar after it, which the first line alone does not show.
        std::vector<double> bar_lines;
        for (std::size_t i = 0; i < lines_frames.size(); i += std::size_t(std::max(o.numerator, 1)))
          bar_lines.push_back(lines_frames[i] * 0.02);
        bars_f = tools::score_beats(song.downbeats_s, bar_lines).f_measure();
        const auto timeline = converter::build_timeline(converted, o);
        const auto ticks = converter::frame_ticks(converted, o);
        if (timeline && ticks)
          placement = place_notes(song, *timeline, ticks->start_tick, o.time_base / 4,
                                  o.bar_ticks() / (o.time_base / 4));
      }
      const char* truth_metre = song.metre.beat_quavers == 3 ? "6/8" : song.metre.beats_per_bar == 3 ? "3/4" : "4/4";
      const double share = placement.notes == 0 ? 0 : double(placement.placed) / placement.notes;
      const std::string printed = out.str();
      const auto tempo_at = printed.find("tempo ");
      const std::string tempo = tempo_at == std::string::npos ? "" : printed.substr(tempo_at + 6, printed.find('\n', tempo_at) - tempo_at - 6);
      std::printf("%-34s %5d %6.3f  %-5s %-5s %5s %6.3f %9.3f  %s\n", recipe.name.c_str(), recipe.tempo_bpm, f,
                  truth_metre, metre_text.c_str(), downbeat_right ? "yes" : "no", bars_f, share, tempo.c_str());
      f_sum += f;
      bars_sum += bars_f;
      placed_sum += share;
      downbeats_right += downbeat_right ? 1 : 0;
      ++count;
    }
    char text[200];
    std::snprintf(text, sizeof text,
                  "%-20s beat F %.3f, downbeats right %d/%d (%.0f %%), bars F %.3f, notes in place %.3f",
                  group.name.c_str(), f_sum / std::max(count, 1), downbeats_right, count,
                  100.0 * downbeats_right / std::max(count, 1), bars_sum / std::max(count, 1),
                  placed_sum / std::max(count, 1));
    std::printf("%s\n\n", text);
    summary.push_back(text);
  }
  for (const std::string& s : summary) std::printf("%s\n", s.c_str());
  return 0;
}
