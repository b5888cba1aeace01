// Test songs for the melody draft: a lead melody over an accompaniment, written as a Standard MIDI
// File, with what the file plays kept as the ground truth a draft (or a beat or tuning estimate) is
// scored against: the lead's notes, every beat and downbeat, the metre and the band's detuning.
//
// A recipe asks for each difficulty on its own: the metre, a tempo curve (written as tempo events),
// expression on the lead through pitch bend (vibrato, slides into notes, onsets off the grid), the
// whole band detuned, drums, an ensemble in which the lead is the top voice, long notes or a legato
// line. A recipe that asks for none of them composes the same file, byte for byte, as before they
// existed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sonarod::tools {

// One note of the lead: onset and end in seconds, MIDI note number (the nominal semitone, whatever
// the pitch bend does to it).
struct MelodyNote {
  double onset_s = 0;
  double end_s = 0;
  int midi_note = 0;
};

// Beats per bar and the beat's unit in quavers: 4/4 is {4, 2}, 3/4 {3, 2}, 6/8 {2, 3} (two
// dotted-crotchet beats).
struct Metre {
  int beats_per_bar = 4;
  int beat_quavers = 2;
  bool operator==(const Metre&) const = default;
};
inline constexpr Metre FourFour{4, 2};
inline constexpr Metre ThreeFour{3, 2};
inline constexpr Metre SixEight{2, 3};

// How the tempo moves around the recipe's tempo. Rubato: a smooth random swing of 10 to 15 %;
// accelerando: from 12 % slower to 15 % faster; ritardando: steady, then the last two bars of the
// melody slow to 60 %; fermata: steady with one beat, at the end of the middle bar, held about
// three times as long.
enum class TempoCurve { Steady, Rubato, Accelerando, Ritardando, Fermata };

// The band around the lead. Solo: the lead over piano chords and bass (drums if asked). Band: the
// lead over electric piano, bass and drums. The others are homophonic groups in which the lead is the
// top voice and the other voices move with it below, on chord tones: a brass quintet (2 trumpets,
// horn, trombone, tuba), a string quartet (2 violins, viola, cello), a choir (soprano, alto, tenor,
// bass); or a duet, the lead over one voice of another instrument (a clarinet) on chord tones.
enum class Ensemble { Solo, Band, BrassQuintet, StringQuartet, Choir, Duet };

// How the lead phrases: notes a little short of their value (a breath or a new bow between them);
// legato, every note held into the next and more repeated notes; or long notes of one to four
// beats, as a synth or organ plays them.
enum class LeadStyle { Detached, Legato, LongNotes };

// Expression on the lead through the pitch bend (range ±4 semitones, set by RPN 0).
struct LeadExpression {
  double vibrato_cents = 0;        // the vibrato's depth either side of the note; 0 for none
  double vibrato_hz = 5.5;         // its rate
  double vibrato_delay_s = 0.15;   // it starts this long after the onset, then grows over 0.2 s
  double slide_share = 0;          // the share of notes reached by a slide
  double slide_s = 0.12;           // a slide's length (at most 0.15 s), from 100 to 200 cents away
  double humanise_ms = 0;          // onsets (and their notes) moved by up to ± this much
};

struct SongRecipe {
  std::string name;
  int lead_program = 73;  // General MIDI program, counted from 0 (73 flute)
  int tempo_bpm = 100;    // beats (of the metre's beat unit) a minute
  bool reverb = false;
  double seconds = 30;   // length of the melody, whole bars
  unsigned seed = 1;     // the melody, rhythm and chords
  int lowest_note = 62;  // the lead's range in MIDI notes
  int highest_note = 84;
  Metre metre = FourFour;
  TempoCurve tempo = TempoCurve::Steady;
  LeadExpression expression;
  double detune_cents = 0;  // every melodic channel bent by this much
  bool drums = false;       // a kit on channel 10 (always in a band)
  Ensemble ensemble = Ensemble::Solo;
  LeadStyle style = LeadStyle::Detached;
  bool mp3 = false;  // handed over as MP3 at 128 kb/s (the measuring program encodes it)
  // In a compound metre, the lead's rhythm built from cells of one dotted beat (a dotted crotchet,
  // crotchet and quaver, three quavers; a dotted minim from a downbeat), its phrases and rests in
  // whole dotted beats, so that every note, phrase and chord change starts on a dotted beat as in
  // real 6/8. Otherwise the notes and rests are whole quavers wherever they fall.
  bool dotted_beat_cells = false;
};

struct TestSong {
  SongRecipe recipe;
  std::vector<std::uint8_t> midi_file;  // format 0: lead on channel 1, the others on 2.., drums on 10
  std::vector<MelodyNote> melody;       // the lead's notes in time order, onsets as played
  std::vector<MelodyNote> second_voice; // an ensemble's voice just below the lead, in time order
  std::vector<double> beats_s;          // every beat from the first to the end of the accompaniment
  std::vector<double> downbeats_s;      // the first beat of every bar
  Metre metre;
  double detune_cents = 0;
  int tonic_class = 0;                  // the major key's tonic, 0 = C
};

// A recipe of the clean kind: the lead over piano and bass, in 4/4 at a steady tempo, in tune.
SongRecipe clean_recipe(std::string name, int lead_program, int tempo_bpm, bool reverb, double seconds,
                        unsigned seed, int lowest_note, int highest_note);

// Composes a song from its recipe: phrases of stepwise motion with leaps and repeated notes,
// rests between phrases, quavers to minims, in a major key, over a four-chord progression.
TestSong compose_song(const SongRecipe& recipe);

// The measured clean set: 12 songs of 20 to 40 s, flute, violin, saxophones, trumpet, clarinet, oboe
// and voices, 70 to 150 BPM, half of them with reverb. Set 0 is the one the draft was tuned on;
// other sets have the same instruments, tempos and ranges with other melodies, rhythms and keys
// (a check that the tuning holds for songs it never saw).
std::vector<SongRecipe> measured_song_recipes(int set = 0);

// The named collections. Clean: the measured set 0 (tuning) and set 1 (held out). Expressive:
// solos with vibrato, slides, onsets off the grid, rubato, accelerando, ritardando and fermatas,
// detuned by −45 to +45 cents, some with drums, some in 3/4 and 6/8, some as MP3. Ensemble: the
// lead on top of a brass quintet, a string quartet, a choir and a band. Sung: choir "aahs" and voice
// "oohs", solo and on top of a choir. Duet: the lead over a clarinet, for the draft of the voice below.
// Long: long notes of synthesiser leads and organs, whose level swings while they are held. The
// held-out part of each has other seeds and also other instruments, tempos and detunings than the
// tuning part.
enum class SongCollection { Clean, Expressive, Ensemble, Sung, Duet, Long };
enum class SongPart { Tuning, HeldOut };
std::vector<SongRecipe> song_collection(SongCollection collection, SongPart part);

// A named group of songs, e.g. "expressive held-out".
struct SongGroup {
  std::string name;
  std::vector<SongRecipe> recipes;
};

// The groups a score bench's `songs=clean|expressive|ensemble|sung|duet|all part=tuning|held-out|both`
// choose, in that order (all: every collection but the sung songs and the duets); none for a name it
// does not know. `songs=short-choirs` and `songs=more-choirs` are
// tuning parts alone: 32 short choirs for the beat draft, and 12 more to check what they chose.
std::vector<SongGroup> song_groups(const std::string& songs, const std::string& part);

}  // namespace sonarod::tools
