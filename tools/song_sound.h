// The instruments' samples a test song is rendered with. The songs' figures are measured with
// FluidR3_GM (the "fluid" sound); the same recipes can be rendered with other General MIDI
// SoundFonts, whose samples, envelopes, vibrato and tuning differ, to see how much of a figure
// belongs to one set of samples. Each sound keeps its own file names in a bench's folder, so that
// renders and analysis caches of different sounds never mix.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace sonarod::tools {

struct SongSound {
  std::string name;       // "fluid", "musescore" or "timgm"
  std::string soundfont;  // the SoundFont file

  // The name of a file made for `base` (a song's name, or a cache's) with this sound:
  // "BASE.EXTENSION" with the default sound, as every file was named before other sounds existed,
  // and "BASE.SOUND.EXTENSION" with any other. `extension` is given without its first dot.
  std::string file_name(const std::string& base, const std::string& extension) const;
  bool is_default() const;
};

// The names a bench's sound= takes, the default first.
std::vector<std::string> sound_names();

// The sound of `name`: "fluid" is `default_soundfont` (the font the program itself finds,
// FluidR3_GM when installed); "musescore" is MuseScore_General_Lite.sf3 and "timgm" TimGM6mb.sf2,
// looked for under `sounds_folder`. Nothing, with `error` saying why (an unknown name, or which
// package installs the missing font), when the name is unknown or its SoundFont cannot be read.
std::optional<SongSound> song_sound(const std::string& name, const std::string& default_soundfont,
                                    std::string& error, const std::string& sounds_folder = "/usr/share/sounds");

// Whether a SoundFont can play a song: every program a MIDI file plays (on the drum channel the
// kit, bank 128) must be in the font and sound on every key the file plays with it. Each program
// and key is looked at once, on a held note rendered alone (velocity 100, one second, chorus and
// reverb off), and remembered for later songs.
class SoundFontCheck {
 public:
  explicit SoundFontCheck(std::string soundfont);
  ~SoundFontCheck();
  SoundFontCheck(const SoundFontCheck&) = delete;
  SoundFontCheck& operator=(const SoundFontCheck&) = delete;

  // What the font lacks to play `midi_file`: a sentence naming the first program missing from it
  // or the first program and key that sound nothing; empty when everything sounds.
  std::string lack(const std::vector<std::uint8_t>& midi_file);

 private:
  struct Synth;
  // Whether the preset is in the font; whether the key sounds (louder than −80 dB full scale).
  bool has_preset(int bank, int program);
  bool sounds(int bank, int program, int key);
  std::string soundfont_;
  std::unique_ptr<Synth> synth_;
  std::map<std::tuple<int, int, int>, bool> heard_;
};

}  // namespace sonarod::tools
