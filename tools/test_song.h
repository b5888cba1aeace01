// Test songs for the melody draft: a lead melody over piano chords and a bass line, written as a
// Standard MIDI File, with the lead's notes kept as the reference a draft is scored against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sonarod::tools {

// One note of the lead: onset and end in seconds, MIDI note number.
struct MelodyNote {
  double onset_s = 0;
  double end_s = 0;
  int midi_note = 0;
};

struct SongRecipe {
  std::string name;
  int lead_program = 73;  // General MIDI program, counted from 0 (73 flute)
  int tempo_bpm = 100;
  bool reverb = false;
  double seconds = 30;   // length of the melody, whole bars
  unsigned seed = 1;     // the melody, rhythm and chords
  int lowest_note = 62;  // the lead's range in MIDI notes
  int highest_note = 84;
};

struct TestSong {
  SongRecipe recipe;
  std::vector<std::uint8_t> midi_file;  // format 0: lead on channel 0, piano 1, bass 2
  std::vector<MelodyNote> melody;       // the lead's notes in time order
  int tonic_class = 0;                  // the major key's tonic, 0 = C
};

// Composes a song from its recipe: phrases of stepwise motion with leaps and repeated notes,
// rests between phrases, quavers to minims, in a major key, over a four-chord progression.
TestSong compose_song(const SongRecipe& recipe);

// The measured set: 12 songs of 20 to 40 s, flute, violin, saxophones, trumpet, clarinet, oboe
// and voices, 70 to 150 BPM, half of them with reverb. Set 0 is the one the draft was tuned on;
// other sets have the same instruments, tempos and ranges with other melodies, rhythms and keys
// (a check that the tuning holds for songs it never saw).
std::vector<SongRecipe> measured_song_recipes(int set = 0);

}  // namespace sonarod::tools
