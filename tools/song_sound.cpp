/*
 * Resolves a sound's name to a readable SoundFont, and finds out whether a font can play a MIDI
 * file by rendering the keys the file uses. The check reduces the file to distinct bank, program
 * and key triples, asks for each whether the preset exists, then sounds the key and measures its
 * level. One synthesiser, built on first need, serves these calls, and results per key are
 * remembered, so a key is rendered once per checker.
 */
#include "tools/song_sound.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/sounding_tuning.h"

namespace sonarod::tools {
namespace {

constexpr const char* DefaultSound = "fluid";
constexpr int DrumChannel = 9;
constexpr int DrumBank = 128;
constexpr int SampleRate = 44100;
constexpr double HeardSeconds = 1.0;
constexpr double SilentLevel = 1e-4;  // root mean square, full scale 1: −80 dB

// The other sounds: the font's place under the sounds folder and the Debian package that installs it.
struct OtherSound {
  const char* name;
  const char* file;
  const char* package;
};
constexpr OtherSound OtherSounds[] = {
    {"musescore", "sf3/MuseScore_General_Lite.sf3", "musescore-general-soundfont-small"},
    {"timgm", "sf2/TimGM6mb.sf2", "timgm6mb-soundfont"},
};

// The empty path is turned down before the file system is asked.
bool readable(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

}  // namespace

// Recordings with different sounds can share a folder: base "a" with extension "wav" gives "a.wav"
// for the default sound and "a.timgm.wav" for timgm.
std::string SongSound::file_name(const std::string& base, const std::string& extension) const {
  return is_default() ? base + "." + extension : base + "." + name + "." + extension;
}

bool SongSound::is_default() const { return name == DefaultSound; }

std::vector<std::string> sound_names() {
  std::vector<std::string> names{DefaultSound};
  for (const OtherSound& sound : OtherSounds) names.push_back(sound.name);
  return names;
}

// The error text is written only when nothing is returned; on success it keeps whatever the caller
// had in it.
std::optional<SongSound> song_sound(const std::string& name, const std::string& default_soundfont,
                                    std::string& error, const std::string& sounds_folder) {
  if (name == DefaultSound) {
    if (readable(default_soundfont)) return SongSound{name, default_soundfont};
    error = "no SoundFont for sound=fluid (package fluid-soundfont-gm)";
    return std::nullopt;
  }
  for (const OtherSound& sound : OtherSounds) {
    if (name != sound.name) continue;
    const std::string path = sounds_folder + "/" + sound.file;
    if (readable(path)) return SongSound{name, path};
    error = "sound=" + name + ": cannot read " + path + " (package " + sound.package + ")";
    return std::nullopt;
  }
  error = "unknown sound " + name + ": sound=";
  // Ends the message with "fluid|musescore|timgm"; the last name is recognised by its value, so
  // the names must stay distinct.
  for (const std::string& known : sound_names()) error += known + (known == sound_names().back() ? "" : "|");
  return std::nullopt;
}

// The synthesiser uses its settings while it lives, so it is deleted first. The null checks let a
// half-built object be destroyed when a creation step fails.
struct SoundFontCheck::Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int font_id = FLUID_FAILED;
  ~Synth() {
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }
};

SoundFontCheck::SoundFontCheck(std::string soundfont) : soundfont_(std::move(soundfont)) {}

SoundFontCheck::~SoundFontCheck() = default;

// A font that fails to load still leaves synth_ set, with a failed font_id, so later calls answer
// false without loading again. If the settings or the synthesiser cannot be created, synth_ stays
// empty and the next call tries again.
bool SoundFontCheck::has_preset(int bank, int program) {
  if (!synth_) {
    // This silences FluidSynth's warnings and information messages for the whole process, not just
    // for this object.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    auto synth = std::make_unique<Synth>();
    synth->settings = new_fluid_settings();
    if (synth->settings == nullptr) return false;
    fluid_settings_setnum(synth->settings, "synth.sample-rate", SampleRate);
    // Without reverb and chorus no effect tail keeps the output from falling to exact zero between
    // keys or adds to the measured level.
    fluid_settings_setint(synth->settings, "synth.reverb.active", 0);
    fluid_settings_setint(synth->settings, "synth.chorus.active", 0);
    fluid_settings_setint(synth->settings, "synth.lock-memory", 0);
    synth->synth = new_fluid_synth(synth->settings);
    if (synth->synth == nullptr) return false;
    synth->font_id = fluid_synth_sfload(synth->synth, soundfont_.c_str(), 1);
    synth_ = std::move(synth);
  }
  if (synth_->font_id == FLUID_FAILED) return false;
  fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth_->synth, synth_->font_id);
  return font != nullptr && fluid_sfont_get_preset(font, bank, program) != nullptr;
}

bool SoundFontCheck::sounds(int bank, int program, int key) {
  const auto known = heard_.find({bank, program, key});
  if (known != heard_.end()) return known->second;
  bool heard = false;
  if (has_preset(bank, program)) {
    fluid_synth_t* synth = synth_->synth;
    // Channel 9 is FluidSynth's drum channel by default, so kits are tried where a MIDI file plays
    // them.
    const int channel = bank == DrumBank ? DrumChannel : 0;
    fluid_synth_system_reset(synth);
    // Voices of the last key turned off still sound into the next blocks rendered: rendered away
    // first, so that nothing of them is heard as this key (at most two seconds, in blocks of 1024).
    std::vector<float> left(1024), right(1024);
    // The limit is 88200 / 1024 = 86 whole blocks; the loop ends sooner once a block is exactly
    // zero on both sides.
    for (int block = 0; block < 2 * SampleRate / 1024; ++block) {
      fluid_synth_write_float(synth, 1024, left.data(), 0, 1, right.data(), 0, 1);
      if (std::all_of(left.begin(), left.end(), [](float v) { return v == 0.0f; }) &&
          std::all_of(right.begin(), right.end(), [](float v) { return v == 0.0f; }))
        break;
    }
    // The preset is chosen after the system reset, which would otherwise undo the choice.
    fluid_synth_program_select(synth, channel, synth_->font_id, bank, program);
    fluid_synth_noteon(synth, channel, key, 100);
    const auto length = std::size_t(HeardSeconds * SampleRate);
    left.assign(length, 0.0f);
    right.assign(length, 0.0f);
    fluid_synth_write_float(synth, int(length), left.data(), 0, 1, right.data(), 0, 1);
    fluid_synth_all_sounds_off(synth, -1);
    double energy = 0.0;
    for (std::size_t n = 0; n < length; ++n) energy += double(left[n]) * left[n] + double(right[n]) * right[n];
    // The mean is taken over both channels, hence 2 * length: a steady 0.001 on both sides gives
    // 0.001, ten times the threshold, and counts as heard.
    heard = std::sqrt(energy / double(2 * length)) > SilentLevel;
  }
  heard_[{bank, program, key}] = heard;
  return heard;
}

// Returns the first lack found, or an empty string when there is none. The set's order puts
// melodic programs (bank 0) before drum kits (bank 128), then goes by program and key, so the
// message does not depend on the order of the notes.
std::string SoundFontCheck::lack(const std::vector<std::uint8_t>& midi_file) {
  std::set<std::tuple<int, int, int>> played;
  for (const SoundingNote& note : sounding_notes(midi_file, true))
    played.insert({note.channel == DrumChannel ? DrumBank : 0, note.program, note.key});
  for (const auto& [bank, program, key] : played) {
    const std::string what = bank == DrumBank ? "drum kit " + std::to_string(program)
                                              : "program " + std::to_string(program);
    if (!has_preset(bank, program)) {
      // Looked at only after has_preset, which creates synth_; this tells a font that did not load
      // from one that lacks a single preset.
      if (!synth_ || synth_->font_id == FLUID_FAILED) return "FluidSynth cannot load " + soundfont_;
      return what + " is missing from " + soundfont_;
    }
    if (!sounds(bank, program, key)) return what + " sounds nothing on key " + std::to_string(key) + " in " + soundfont_;
  }
  return {};
}

}  // namespace sonarod::tools
