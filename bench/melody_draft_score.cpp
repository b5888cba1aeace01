// How well the melody draft finds the notes of songs whose notes are known: composes the test songs,
// writes each as MIDI, renders it with FluidSynth to a WAV file (and, for the songs handed over as
// MP3, encodes it at 128 kb/s with the ffmpeg tool's LAME encoder), analyses it as the viewer opens
// a recording (the cache beside it is reused on later runs), drafts the melody into a drawing as
// the viewer's command does, reads the notes of its pen marks and scores them against the lead's
// notes (onset within 50 ms, same semitone, each note once).
//
//   build/bench/melody_draft_score OUT_FOLDER [songs=clean|expressive|ensemble|sung|duet|long|all]
//                                  [part=tuning|held-out|both] [detune=keep|none] [mp3=keep|none]
//                                  [voice=top|below] [only=NAME,...] [sound=fluid|musescore|timgm]
//                                  [setting=value ...]
//
// songs= and part= choose collections of tools/test_song (default: the clean songs' tuning part);
// set=N instead takes the clean songs of set N (0 is the set the draft was tuned on); detune=none
// plays every song at A4 = 440 Hz (to see what the detuning costs); mp3=none analyses the WAV of
// the songs handed over as MP3 (to compare the two); voice=below drafts the voice just below the
// lead and scores it against that voice's notes (songs without one are left out); only= keeps just
// the songs named; sound= renders them with another SoundFont's samples (tools/song_sound.h; the
// default, fluid, is FluidR3_GM), each sound's files kept apart in OUT_FOLDER, and a song the
// font cannot play is left out with a message. Settings: silence, contrast, per_semitone,
// note_change, voicing, low_column, low_penalty, dip, dip_smoothing, modulation, ensemble_dip,
// ensemble_floor, ensemble_rise, ensemble_voices_fall, ensemble_voices_reach, click_rise,
// click_reach, click_dip, top_bonus, top_window, onset_search, onset_rise, onset_reach, onset_spread, onset_smoothing,
// onset_flicker, foot_share, onset_after, sudden_attack, sudden_windows, choir_swing_max, choir_dip,
// choir_split_lead, choir_split_share, choir_rise_share, choir_swell_fall, choir_rise_hold, choir_onset_search,
// choir_min_frames, choir_join_frames, choir_join_below, choir_upper_voices (0 or 1),
// gap, below_bonus, below_window, below_onset_reach, lift_window, lift_min, lift_max, lift_trend,
// lift_margin, lift_passes, lift_even, lift_twelfth,
// top_run_min, top_run_max, top_run_margin, top_run_frames, upper_max, upper_margin, upper_apart,
// upper_ceiling, upper_harmonic, upper_hmargin, upper_hapart, upper_hrise, upper_smax, upper_sapart,
// rest_margin, rest_most,
// rest_loudest, rest_gap, bridge, bridge_share, bridge_quantile, bridge_rise, held_split,
// tail_frames, tail_below, tail_rest, tail_weaker, min_frames (see DraftSettings).
// Prints precision, recall and F per song and the mean F of each collection and part.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/fluid_synth_out.h"
#include "tools/note_score.h"
#include "tools/song_recording.h"
#include "tools/song_sound.h"
#include "tools/test_song.h"
#include "viewer/editing/melody_marks.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/opening/open_recording.h"

namespace {

using namespace sonarod;

struct Choice {
  int clean_set = -1;  // set=N: the clean songs of that set only
  std::string songs = "clean";
  std::string part = "tuning";
  bool in_tune = false;  // detune=none: every song played at A4 = 440 Hz (its name ends "-in-tune")
  bool wav_only = false;  // mp3=none: the songs handed over as MP3 analysed from their WAV instead
  std::string only;  // only=NAME[,NAME...]: just the songs of those names
  std::string sound = "fluid";
};

bool set_setting(viewer::DraftSettings& settings, Choice& choice, const std::string& assignment) {
  const auto equals = assignment.find('=');
  if (equals == std::string::npos) return false;
  const std::string name = assignment.substr(0, equals);
  const std::string text = assignment.substr(equals + 1);
  const double value = std::atof(text.c_str());
  if (name == "set")
    choice.clean_set = int(value);
  else if (name == "songs")
    choice.songs = text;
  else if (name == "only")
    choice.only = "," + text + ",";
  else if (name == "part")
    choice.part = text;
  else if (name == "sound")
    choice.sound = text;
  else if (name == "detune" && (text == "none" || text == "keep"))
    choice.in_tune = text == "none";
  else if (name == "mp3" && (text == "none" || text == "keep"))
    choice.wav_only = text == "none";
  else if (name == "voice" && (text == "top" || text == "below"))
    settings.voice = text == "below" ? viewer::DraftVoice::Below : viewer::DraftVoice::Top;
  else if (name == "gap")
    settings.below_gap = int(value);
  else if (name == "below_bonus")
    settings.below_bonus_db = float(value);
  else if (name == "below_onset_reach")
    settings.below_onset_reach_db = float(value);
  else if (name == "below_window")
    settings.below_window_db = float(value);
  else if (name == "silence")
    settings.silence_below_db = float(value);
  else if (name == "contrast")
    settings.min_contrast_db = float(value);
  else if (name == "per_semitone")
    settings.costs.per_semitone = float(value);
  else if (name == "note_change")
    settings.costs.note_change = float(value);
  else if (name == "voicing")
    settings.costs.voicing = float(value);
  else if (name == "low_column")
    settings.low_note_column = int(value);
  else if (name == "low_penalty")
    settings.low_note_penalty = float(value);
  else if (name == "dip")
    settings.repeat_dip_db = float(value);
  else if (name == "dip_smoothing")
    settings.dip_smoothing_frames = int(value);
  else if (name == "modulation")
    settings.modulation_share = float(value);
  else if (name == "choir_swing_max")
    settings.choir_swing_max_db = float(value);
  else if (name == "choir_dip")
    settings.choir_dip_db = float(value);
  else if (name == "choir_split_lead")
    settings.choir_split_lead = int(value);
  else if (name == "choir_split_share")
    settings.choir_split_max_share = float(value);
  else if (name == "choir_rise_share")
    settings.choir_rise_share = float(value);
  else if (name == "choir_rise_hold")
    settings.choir_rise_hold_share = float(value);
  else if (name == "choir_swell_fall")
    settings.choir_swell_fall_db = float(value);
  else if (name == "choir_onset_search")
    settings.choir_onset_search_frames = int(value);
  else if (name == "choir_min_frames")
    settings.choir_glimpses.min_frames = int(value);
  else if (name == "choir_join_frames")
    settings.choir_glimpses.join_frames = int(value);
  else if (name == "choir_join_below")
    settings.choir_glimpses.join_below = int(value);
  else if (name == "choir_upper_voices")
    settings.choir_upper_voices = value != 0.0;
  else if (name == "ensemble_dip")
    settings.ensemble_dip_share = float(value);
  else if (name == "ensemble_floor")
    settings.ensemble_dip_floor_db = float(value);
  else if (name == "ensemble_rise")
    settings.ensemble_rise_share = float(value);
  else if (name == "ensemble_voices_fall")
    settings.ensemble_voices_fall_db = float(value);
  else if (name == "ensemble_voices_reach")
    settings.ensemble_voices_reach_db = float(value);
  else if (name == "click_rise")
    settings.click_rise_db = float(value);
  else if (name == "click_reach")
    settings.click_reach_db = float(value);
  else if (name == "click_dip")
    settings.click_dip_db = float(value);
  else if (name == "top_bonus")
    settings.top_voice_bonus_db = float(value);
  else if (name == "top_window")
    settings.top_voice_window_db = float(value);
  else if (name == "onset_search")
    settings.onset_search_frames = int(value);
  else if (name == "onset_rise")
    settings.onset_rise_db = float(value);
  else if (name == "onset_reach")
    settings.onset_reach_db = float(value);
  else if (name == "onset_smoothing")
    settings.onset_smoothing_frames = int(value);
  else if (name == "onset_flicker")
    settings.onset_flicker_db = float(value);
  else if (name == "onset_spread")
    settings.onset_spread = int(value);
  else if (name == "foot_share")
    settings.foot_window_share = float(value);
  else if (name == "sudden_attack")
    settings.sudden_attack_db = float(value);
  else if (name == "sudden_windows")
    settings.sudden_attack_windows = float(value);
  else if (name == "onset_after")
    settings.onset_after_foot = int(value);
  else if (name == "lift_window")
    settings.octave_lift.window_db = float(value);
  else if (name == "lift_min")
    settings.octave_lift.min_above = int(value);
  else if (name == "lift_max")
    settings.octave_lift.max_above = int(value);
  else if (name == "lift_trend")
    settings.octave_lift.trend_frames = int(value);
  else if (name == "lift_margin")
    settings.octave_lift.margin = float(value);
  else if (name == "lift_even")
    settings.octave_lift.even_margin_db = float(value);
  else if (name == "lift_twelfth")
    settings.octave_lift.twelfth = value != 0;
  else if (name == "lift_split")
    settings.octave_lift.split_frames = int(value);
  else if (name == "lift_passes")
    settings.octave_lift.passes = int(value);
  else if (name == "top_run_min")
    settings.top_run.min_above = int(value);
  else if (name == "top_run_max")
    settings.top_run.max_above = int(value);
  else if (name == "top_run_margin")
    settings.top_run.margin_db = float(value);
  else if (name == "upper_max")
    settings.upper_voice.max_above = int(value);
  else if (name == "upper_harmonic")
    settings.upper_voice.harmonic_max = int(value);
  else if (name == "upper_hmargin")
    settings.upper_voice.harmonic_margin_db = float(value);
  else if (name == "upper_hapart")
    settings.upper_voice.harmonic_apart_db = float(value);
  else if (name == "upper_hrise")
    settings.upper_voice.harmonic_rise_db = float(value);
  else if (name == "upper_smax")
    settings.upper_voice.series_max = int(value);
  else if (name == "upper_sapart")
    settings.upper_voice.series_apart_db = float(value);
  else if (name == "upper_margin")
    settings.upper_voice.margin_db = float(value);
  else if (name == "upper_apart")
    settings.upper_voice.apart_db = float(value);
  else if (name == "upper_ceiling")
    settings.upper_voice.ceiling_db = float(value);
  else if (name == "top_run_frames")
    settings.top_run.min_frames = int(value);
  else if (name == "rest_margin")
    settings.rest.margin_db = float(value);
  else if (name == "rest_most")
    settings.rest.most_db = float(value);
  else if (name == "rest_loudest")
    settings.rest.loudest_db = float(value);
  else if (name == "rest_gap")
    settings.rest.gap = int(value);
  else if (name == "bridge")
    settings.rest_bridge.max_gap_frames = int(value);
  else if (name == "bridge_share")
    settings.rest_bridge.held_dip_share = value;
  else if (name == "held_split")
    settings.held_split_share = value;
  else if (name == "bridge_rise")
    settings.rest_bridge.again_rise_db = value;
  else if (name == "tail_frames")
    settings.rest_tail.max_frames = int(value);
  else if (name == "tail_below")
    settings.rest_tail.min_below = int(value);
  else if (name == "tail_rest")
    settings.rest_tail.rest_frames = int(value);
  else if (name == "tail_weaker")
    settings.rest_tail.weaker_db = value;
  else if (name == "bridge_quantile")
    settings.rest_bridge.quantile = value;
  else if (name == "min_frames")
    settings.min_note_frames = int(value);
  else
    return false;
  return true;
}

// The songs chosen: a clean set, or the collections' parts (played in tune when asked).
std::vector<tools::SongGroup> groups_of(const Choice& choice) {
  if (choice.clean_set >= 0)
    return {{"clean set " + std::to_string(choice.clean_set), tools::measured_song_recipes(choice.clean_set)}};
  std::vector<tools::SongGroup> groups = tools::song_groups(choice.songs, choice.part);
  if (choice.in_tune) {
    for (tools::SongGroup& group : groups) {
      for (tools::SongRecipe& recipe : group.recipes) {
        if (recipe.detune_cents == 0) continue;
        recipe.detune_cents = 0;
        recipe.name += "-in-tune";
      }
    }
  }
  return groups;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: melody_draft_score OUT_FOLDER [setting=value ...]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  viewer::DraftSettings settings;
  Choice choice;
  for (int i = 2; i < argc; ++i) {
    if (!set_setting(settings, choice, argv[i])) {
      std::fprintf(stderr, "unknown setting %s\n", argv[i]);
      return 2;
    }
  }
  std::string error;
  const std::optional<tools::SongSound> sound = tools::song_sound(choice.sound, platform::find_soundfont(), error);
  if (!sound) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!sound->is_default()) std::printf("sound %s: %s\n\n", sound->name.c_str(), sound->soundfont.c_str());
  tools::SoundFontCheck font_check(sound->soundfont);

  const auto session = std::make_unique<viewer::Session>();
  viewer::Recording* recording = &session->recording;
  const std::vector<tools::SongGroup> groups = groups_of(choice);
  if (groups.empty()) {
    std::fprintf(stderr, "no songs: songs=clean|expressive|ensemble|all part=tuning|held-out|both\n");
    return 2;
  }
  std::vector<std::string> summary;
  for (const tools::SongGroup& group : groups) {
    double f_sum = 0;
    int songs = 0;
    std::printf("%s\n%-30s %6s %5s %5s %5s  %9s %6s %6s\n", group.name.c_str(), "song", "cents", "ref", "draft",
                "match", "precision", "recall", "F");
    for (const tools::SongRecipe& recipe : group.recipes) {
      if (!choice.only.empty() && choice.only.find("," + recipe.name + ",") == std::string::npos) continue;
      tools::TestSong song = tools::compose_song(recipe);
      if (settings.voice == viewer::DraftVoice::Below) {
        if (song.second_voice.empty()) continue;
        song.melody = song.second_voice;
      }
      if (choice.wav_only) song.recipe.mp3 = false;
      if (const std::string lack = font_check.lack(song.midi_file); !lack.empty()) {
        std::printf("%-30s left out: %s\n", recipe.name.c_str(), lack.c_str());
        continue;
      }
      const std::filesystem::path midi = folder / (recipe.name + ".mid");
      if (!std::filesystem::exists(midi)) {
        std::ofstream(midi, std::ios::binary)
            .write(reinterpret_cast<const char*>(song.midi_file.data()), std::streamsize(song.midi_file.size()));
      }
      const std::string recording_path = tools::song_recording(song, folder.string(), *sound);
      if (recording_path.empty()) {
        std::fprintf(stderr, "%s: cannot render (FluidSynth) or encode as MP3 (the ffmpeg tool)\n", recipe.name.c_str());
        return 1;
      }
      session->reset_file_state();  // also forgets the last song's tuning
      viewer::LevelsOptions options;
      options.use_fallback_cache = false;
      if (!viewer::levels_loaded(viewer::load_levels(*recording, recording_path, options))) {
        std::fprintf(stderr, "%s: cannot analyse\n", recipe.name.c_str());
        return 1;
      }
      // Drafted into an empty drawing as the viewer does, and read back as the converter reads it.
      session->drawing.fill(0);
      viewer::draft_into_drawing(*session, 1, {0, recording->frame_count - 1}, settings);
      const std::vector<tools::MelodyNote> drafted =
          tools::pen_notes(session->drawing.data(), viewer::ColumnCount, recording->frame_count);
      const tools::NoteScore score = tools::score_notes(song.melody, drafted);
      if (const char* listed = std::getenv("MELODY_LIST"); listed != nullptr && recipe.name == listed) {
        // Both note lists side by side in time order, to see what the draft gets wrong.
        std::size_t i = 0, j = 0;
        while (i < song.melody.size() || j < drafted.size()) {
          const bool take_reference =
              j >= drafted.size() || (i < song.melody.size() && song.melody[i].onset_s <= drafted[j].onset_s);
          const tools::MelodyNote& note = take_reference ? song.melody[i++] : drafted[j++];
          std::printf("%s %7.2f %7.2f %3d\n", take_reference ? "ref  " : "draft", note.onset_s, note.end_s,
                      note.midi_note);
        }
      }
      std::printf("%-30s %+6.0f %5d %5d %5d  %9.3f %6.3f %6.3f\n", recipe.name.c_str(), recipe.detune_cents,
                  score.reference, score.transcribed, score.matched, score.precision(), score.recall(),
                  score.f_measure());
      std::fflush(stdout);
      f_sum += score.f_measure();
      ++songs;
    }
    char line[160];
    std::snprintf(line, sizeof line, "mean F %.3f over %d songs: %s", songs > 0 ? f_sum / songs : 0.0, songs,
                  group.name.c_str());
    std::printf("%s\n\n", line);
    summary.push_back(line);
  }
  for (const std::string& line : summary) std::printf("%s\n", line.c_str());
  return 0;
}
