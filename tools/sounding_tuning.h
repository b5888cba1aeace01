// What a test song's tuning sounds like, beside what its pitch bend asks for.
//
// The generator detunes a song by bending every melodic channel, but a SoundFont's samples are not
// all tuned to their keys: a held key of some voices sounds many cents off it (the General MIDI
// "choir aahs" of FluidR3 from −34 to +1.5 cents, depending on the key). The sounding tuning of a
// song is the bend plus the place of its sounding notes' samples: each note's key offset for its
// program, measured once on a held note rendered alone, averaged over the notes weighted by their
// length and loudness.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/test_song.h"

namespace sonarod::tools {

// A note as the MIDI file plays it: its channel's program and volume (controller 7) when it starts.
struct SoundingNote {
  int channel = 0;
  int program = 0;
  int key = 0;
  int velocity = 0;
  int volume = 100;
  double on_s = 0;
  double off_s = 0;
};

// The notes of every melodic channel (all but channel 10) of a Standard MIDI File, in start order;
// with `with_drums`, the drum channel's notes too (its program the kit's).
std::vector<SoundingNote> sounding_notes(const std::vector<std::uint8_t>& midi_file, bool with_drums = false);

// How a held key of a program sounds: the place of its partials from the key (cents, their
// amplitudes weighing) and its level (the root mean square of its first second, attack included;
// full scale 1) at velocity 100 and full volume.
struct KeyPitch {
  double cents = 0;
  double level = 0;
};

// The measured key offsets of one SoundFont, each measured when first asked for and kept in a file
// of plain lines ("program key cents level") so that later runs need not render again.
//
// How a key is measured: the program's note held 3 s at velocity 100, rendered alone by FluidSynth
// at 44.1 kHz with chorus and reverb off; the 2.5 s after the first 0.5 s (the attack) Hann-windowed
// and transformed with 2^18 points (0.17 Hz a point, under half a cent from 100 Hz up). Each of the
// first four harmonics of the key between 100 Hz and 4.2 kHz (where the tuning estimate looks) is
// placed at the power-weighted centre of the spectrum within 30 cents of its strongest point
// (recentred three times), which is the centre of a partial that wavers or is spread by the
// sample's layers; the key's offset is the mean of those places weighted by their amplitudes,
// leaving out harmonics 40 dB below the strongest.
class KeyPitchTable {
 public:
  KeyPitchTable(std::string soundfont, std::string cache_file);
  ~KeyPitchTable();
  KeyPitchTable(const KeyPitchTable&) = delete;
  KeyPitchTable& operator=(const KeyPitchTable&) = delete;

  // The measure of `key` on `program`; nothing when the SoundFont cannot be loaded or the key is silent.
  std::optional<KeyPitch> at(int program, int key);

 private:
  struct Synth;
  std::optional<KeyPitch> measure(int program, int key);
  std::string soundfont_;
  std::string cache_file_;
  std::map<std::pair<int, int>, std::optional<KeyPitch>> known_;
  std::unique_ptr<Synth> synth_;
};

// The tuning a song sounds at: the bend of its band plus the mean key offset of its sounding
// notes, each weighted by its length and loudness (the key's level times (velocity / 127)² and
// (volume / 127)², the curves of General MIDI). The bend alone when no note could be measured.
double sounding_tuning(const TestSong& song, KeyPitchTable& table);

}  // namespace sonarod::tools
