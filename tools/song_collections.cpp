// The recipes of the measured song collections.
#include <string>

#include "tools/test_song.h"

namespace sonarod::tools {
namespace {

// One row of the tables below, filled by position, so a field inserted in the middle would shift
// the values after it. The four fields with defaults stand last and can be left off, but a row
// that sets mp3 must also spell out drums, style and reverb.
struct Solo {
  const char* name;
  int program;
  int bpm;
  unsigned seed;
  int low, high;
  Metre metre;
  TempoCurve tempo;
  LeadExpression expression;
  double detune;
  bool drums = false;
  LeadStyle style = LeadStyle::Detached;
  bool reverb = false;
  bool mp3 = false;
};

// Copies a row field by field into a recipe. The ensemble is an argument because a row describes
// the lead alone; dotted_beat_cells keeps the recipe's own initial value here and is set by
// recipes_of.
SongRecipe recipe_of(const Solo& s, Ensemble ensemble = Ensemble::Solo) {
  SongRecipe r;
  r.name = s.name;
  r.lead_program = s.program;
  r.tempo_bpm = s.bpm;
  r.reverb = s.reverb;
  // The tables have no length column: every song built from a row gets 28 seconds, while
  // clean_recipe takes its length from the caller.
  r.seconds = 28;
  r.seed = s.seed;
  r.lowest_note = s.low;
  r.highest_note = s.high;
  r.metre = s.metre;
  r.tempo = s.tempo;
  r.expression = s.expression;
  r.detune_cents = s.detune;
  r.drums = s.drums;
  r.ensemble = ensemble;
  r.style = s.style;
  r.mp3 = s.mp3;
  return r;
}

using enum TempoCurve;
using enum LeadStyle;

// Vibrato (cents, Hz), slides (share, seconds), onsets off the grid (ms).
LeadExpression vibrato(double cents, double hz, double slides = 0, double humanise = 0) {
  // The third and fifth values are fixed, so the slides argument lands in the fourth place:
  // vibrato(35, 5.5, 0.2, 10) becomes {35, 5.5, 0.15, 0.2, 0.12, 10}. A depth of 0 still allows
  // slides or shifted onsets. Rows that give {} bypass this function and take LeadExpression's own
  // initial values.
  return {cents, hz, 0.15, slides, 0.12, humanise};
}

// Single leads with tempo curves, metres, expression and detuning of their own. Any part other
// than Tuning gets the held-out rows. Each part covers all three metres and all five tempo curves
// that occur in these tables, so settings chosen on one part meet the same kinds of change in the
// other.
std::vector<SongRecipe> expressive(SongPart part) {
  std::vector<Solo> solos;
  if (part == SongPart::Tuning) {
    // Seeds run from 301 to 310 here and from 401 to 410 in the held-out rows, so the parts share
    // none. Detunings reach 45 cents both ways, almost half a semitone.
    solos = {
        {"x-violin-96-rubato", 40, 96, 301, 62, 86, FourFour, Rubato, vibrato(35, 5.5, 0.2, 10), 30},
        {"x-flute-3-4-accel", 73, 108, 302, 67, 88, ThreeFour, Accelerando, vibrato(20, 5.0), -20},
        {"x-alto-sax-slides-drums", 65, 100, 303, 58, 79, FourFour, Steady, vibrato(25, 5.5, 0.4), 45, true},
        {"x-voice-oohs-6-8-rit", 53, 66, 304, 60, 79, SixEight, Ritardando, vibrato(40, 5.0), -40},
        {"x-trumpet-fermata-mp3", 56, 112, 305, 60, 81, FourFour, Fermata, vibrato(25, 6.0, 0.2), 15, false,
         Detached, true, true},
        {"x-saw-lead-long-drums", 81, 110, 306, 60, 84, FourFour, Steady, vibrato(15, 5.0), -30, true, LongNotes},
        {"x-clarinet-legato-rubato", 71, 92, 307, 57, 81, FourFour, Rubato, vibrato(0, 5, 0, 20), 5, false, Legato},
        {"x-oboe-6-8-mp3", 68, 60, 308, 62, 84, SixEight, Steady, vibrato(30, 6.0, 0, 15), -10, false, Detached,
         true, true},
        {"x-organ-3-4-long", 19, 90, 309, 60, 84, ThreeFour, Steady, {}, 25, false, LongNotes},
        {"x-violin-3-4-slides-accel", 40, 120, 310, 62, 86, ThreeFour, Accelerando, vibrato(45, 6.5, 0.3), -45,
         false, Detached, true},
    };
  } else {
    // Lead programs 53, 56 and 73 return from the tuning rows with other seeds and tempi; the
    // other seven are new to this collection. The tenor sax row has slides and shifted onsets but
    // a vibrato depth of 0.
    solos = {
        {"x-viola-88-rubato", 41, 88, 401, 57, 79, FourFour, Rubato, vibrato(40, 5.8, 0.2, 10), 38},
        {"x-soprano-sax-6-8-drums", 64, 70, 402, 60, 84, SixEight, Steady, vibrato(20, 5.5, 0.4), -35, true},
        {"x-english-horn-3-4-rit-mp3", 69, 84, 403, 57, 79, ThreeFour, Ritardando, vibrato(30, 5.2), 22, false,
         Detached, false, true},
        {"x-voice-oohs-accel", 53, 80, 404, 60, 79, FourFour, Accelerando, vibrato(35, 5.5, 0.2), -25, false,
         Detached, true},
        {"x-recorder-fermata", 74, 104, 405, 67, 88, FourFour, Fermata, vibrato(10, 6.0), 42},
        {"x-square-lead-long-mp3", 80, 126, 406, 60, 84, FourFour, Steady, vibrato(20, 4.5), -15, true, LongNotes,
         false, true},
        {"x-trumpet-legato", 56, 96, 407, 60, 81, FourFour, Rubato, vibrato(15, 5.5, 0, 25), 8, false, Legato},
        {"x-cello-high-rubato", 42, 72, 408, 55, 76, FourFour, Rubato, vibrato(45, 4.5, 0.2), -42, false, Detached,
         true},
        {"x-flute-6-8-slides", 73, 56, 409, 67, 91, SixEight, Steady, vibrato(25, 6.5, 0.3), 30, false, Detached,
         true},
        {"x-tenor-sax-3-4-mp3", 66, 132, 410, 55, 76, ThreeFour, Rubato, vibrato(0, 5, 0.3, 20), -5, true, Detached,
         false, true},
    };
  }
  std::vector<SongRecipe> recipes;
  for (const Solo& s : solos) recipes.push_back(recipe_of(s));
  return recipes;
}

// A lead and the group it plays over.
struct Group {
  Solo solo;
  Ensemble ensemble;
  // Not implied by the metre: some SixEight rows, such as e-choir-6-8-56, leave it false.
  bool dotted_beat_cells = false;
};

std::vector<SongRecipe> recipes_of(const std::vector<Group>& groups) {
  std::vector<SongRecipe> recipes;
  for (const Group& g : groups) {
    recipes.push_back(recipe_of(g.solo, g.ensemble));
    // recipe_of does not know the flag, so it is written into the recipe just appended; this line
    // must follow the push_back of the same row.
    recipes.back().dotted_beat_cells = g.dotted_beat_cells;
  }
  return recipes;
}

// Leads played with a group. Both parts use the same four ensembles with different songs, seeds
// 501 to 513 for tuning and 601 to 610 for held-out. The lead's program is given apart from the
// ensemble, so each row has to keep the two suited to each other, as with 40 over StringQuartet.
std::vector<SongRecipe> ensembles(SongPart part) {
  std::vector<Group> groups;
  if (part == SongPart::Tuning) {
    // The tempo counts beats, and a 6/8 beat holds three quavers against two in 3/4. At 60 the 6/8
    // quartet therefore has 180 quavers a minute, as has the 3/4 quartet at 90; the brass quintets
    // at 66 and 99 both have 198. Within such a pair the quaver rate alone cannot tell the metres
    // apart.
    groups = {
        {{"e-brass-quintet-100", 56, 100, 501, 64, 81, FourFour, Steady, {}, 0}, Ensemble::BrassQuintet},
        {{"e-string-quartet-84", 40, 84, 502, 64, 86, FourFour, Rubato, vibrato(25, 5.5), 20, false, Detached, true},
         Ensemble::StringQuartet},
        {{"e-choir-72", 52, 72, 503, 62, 79, ThreeFour, Steady, {}, -15, false, Detached, true}, Ensemble::Choir},
        {{"e-band-saw-lead-120", 81, 120, 504, 62, 84, FourFour, Steady, vibrato(15, 5.0), 10}, Ensemble::Band},
        // Voices moving together in long bowed or sung notes, in other metres and tempi, so that the
        // draft's settings are not chosen on one quartet and one choir.
        {{"e-string-quartet-3-4-96", 40, 96, 505, 64, 86, ThreeFour, Steady, vibrato(20, 5.5), -10, false,
          Detached, true},
         Ensemble::StringQuartet},
        {{"e-choir-80-rubato", 52, 80, 506, 62, 79, FourFour, Rubato, {}, 25}, Ensemble::Choir},
        {{"e-choir-6-8-56", 52, 56, 507, 60, 77, SixEight, Steady, vibrato(15, 5.0), 0, false, Detached, true},
         Ensemble::Choir},
        {{"e-string-quartet-112-accel", 40, 112, 508, 62, 84, FourFour, Accelerando, vibrato(30, 6.0, 0.2), -25},
         Ensemble::StringQuartet},
        // Groups in real 6/8, their rhythm in dotted-beat cells, at 52 to 66 dotted beats a minute;
        // and two groups in 3/4 at one and a half times such a tempo, whose quavers fall in twos.
        {{"e-string-quartet-6-8-cells-60", 40, 60, 509, 64, 86, SixEight, Steady, vibrato(25, 5.5), 15, false,
          Detached, true},
         Ensemble::StringQuartet, true},
        {{"e-choir-6-8-cells-52", 52, 52, 510, 60, 77, SixEight, Steady, vibrato(15, 5.0), -20, false, Detached,
          true},
         Ensemble::Choir, true},
        {{"e-brass-quintet-6-8-cells-66", 56, 66, 511, 64, 81, SixEight, Steady, {}, 5}, Ensemble::BrassQuintet,
         true},
        {{"e-string-quartet-3-4-90", 40, 90, 512, 64, 86, ThreeFour, Steady, vibrato(25, 5.5), 15, false, Detached,
          true},
         Ensemble::StringQuartet},
        {{"e-brass-quintet-3-4-99", 56, 99, 513, 64, 81, ThreeFour, Steady, {}, 5}, Ensemble::BrassQuintet},
    };
  } else {
    // Four of these rows set dotted_beat_cells, one for each ensemble. The tuning rows set it for
    // three and leave Band out, so a band in dotted-beat cells occurs only here.
    groups = {
        {{"e-brass-quintet-3-4-120", 56, 120, 601, 64, 81, ThreeFour, Ritardando, vibrato(15, 5.5), -30, false,
          Detached, true},
         Ensemble::BrassQuintet},
        {{"e-string-quartet-6-8", 40, 60, 602, 64, 88, SixEight, Steady, vibrato(30, 6.0, 0.2), 35},
         Ensemble::StringQuartet},
        {{"e-choir-oohs-rit", 53, 88, 603, 62, 79, FourFour, Ritardando, vibrato(20, 5.0), 10, false, Detached, true},
         Ensemble::Choir},
        {{"e-band-voice-6-8-mp3", 54, 76, 604, 60, 79, SixEight, Rubato, vibrato(25, 5.5), -20, false, Detached,
          false, true},
         Ensemble::Band},
        // Groups in real 6/8 (dotted-beat cells) and in 3/4 and 4/4 with other tempo curves, leads,
        // tempi and detunings than the tuning part's.
        {{"e-string-quartet-6-8-cells-rit", 40, 58, 605, 64, 86, SixEight, Ritardando, vibrato(30, 5.8), -25, false,
          Detached, true},
         Ensemble::StringQuartet, true},
        {{"e-choir-oohs-6-8-cells-54", 53, 54, 606, 60, 77, SixEight, Rubato, vibrato(20, 5.2), 30}, Ensemble::Choir,
         true},
        {{"e-brass-quintet-6-8-cells-mp3", 56, 63, 607, 64, 81, SixEight, Steady, {}, -10, false, Detached, false,
          true},
         Ensemble::BrassQuintet, true},
        {{"e-string-quartet-3-4-rubato", 40, 86, 608, 62, 86, ThreeFour, Rubato, vibrato(35, 5.0), 28},
         Ensemble::StringQuartet},
        {{"e-choir-aahs-accel", 52, 76, 609, 62, 79, FourFour, Accelerando, vibrato(15, 5.5), -15, false, Detached,
          true},
         Ensemble::Choir},
        {{"e-band-alto-sax-6-8-cells", 65, 64, 610, 58, 79, SixEight, Steady, vibrato(25, 5.5, 0.2), 12},
         Ensemble::Band, true},
    };
  }
  return recipes_of(groups);
}

// Sung lines: choir "aahs" and voice "oohs", alone over piano and bass or on top of a choir, with
// and without vibrato, detuned both ways. Choir "aahs" are the SoundFont's flattest voices (a held
// note's partials lie 3 to 34 cents below their key, depending on the key) and both voices beat
// and waver: the songs the tuning estimate and the draft find hardest.
std::vector<SongRecipe> sung(SongPart part) {
  // Both parts are balanced alike: six songs, three with lead program 52 and three with 53, four
  // as Ensemble::Solo and two as Ensemble::Choir. A row added to one part alone would upset that
  // balance.
  std::vector<Group> groups;
  if (part == SongPart::Tuning) {
    groups = {
        {{"s-choir-aahs-80", 52, 80, 901, 60, 79, FourFour, Steady, {}, -30}, Ensemble::Solo},
        {{"s-voice-oohs-vibrato-92", 53, 92, 902, 60, 79, FourFour, Steady, vibrato(30, 5.5), 25, false, Detached,
          true},
         Ensemble::Solo},
        {{"s-voice-oohs-3-4-rubato", 53, 76, 903, 60, 79, ThreeFour, Rubato, vibrato(40, 5.0, 0.2), 40},
         Ensemble::Solo},
        {{"s-choir-aahs-6-8-vibrato", 52, 66, 904, 60, 79, SixEight, Steady, vibrato(20, 5.0), 15}, Ensemble::Solo},
        {{"s-choir-oohs-84", 53, 84, 905, 62, 79, FourFour, Steady, vibrato(25, 5.5), -20, false, Detached, true},
         Ensemble::Choir},
        {{"s-choir-aahs-96", 52, 96, 906, 62, 79, FourFour, Steady, {}, 35}, Ensemble::Choir},
    };
  } else {
    groups = {
        {{"s-voice-oohs-6-8", 53, 70, 911, 60, 79, SixEight, Steady, vibrato(35, 5.2), -35}, Ensemble::Solo},
        {{"s-choir-aahs-110-reverb", 52, 110, 912, 60, 79, FourFour, Steady, {}, 20, false, Detached, true},
         Ensemble::Solo},
        {{"s-choir-oohs-3-4", 53, 72, 913, 62, 79, ThreeFour, Steady, vibrato(30, 5.8), 40}, Ensemble::Choir},
        {{"s-choir-aahs-rubato", 52, 80, 914, 62, 79, FourFour, Rubato, vibrato(15, 5.0), -10}, Ensemble::Choir},
        {{"s-voice-oohs-rit-reverb", 53, 88, 915, 60, 79, FourFour, Ritardando, vibrato(30, 5.6, 0.2), 18, false,
          Detached, true},
         Ensemble::Solo},
        {{"s-choir-aahs-3-4-vibrato", 52, 69, 916, 60, 79, ThreeFour, Steady, vibrato(25, 5.3), -28}, Ensemble::Solo},
    };
  }
  return recipes_of(groups);
}

// Two voices, the lead over a clarinet on chord tones: the songs the draft of the voice below is
// measured on.
std::vector<SongRecipe> duets(SongPart part) {
  std::vector<Solo> solos;
  if (part == SongPart::Tuning) {
    // No lead's range goes below note 65 in either part, which leaves room underneath for the
    // second voice.
    solos = {{"d-flute-clarinet-96", 73, 96, 701, 67, 86, FourFour, Steady, {}, 0},
             {"d-violin-clarinet-3-4", 40, 84, 702, 65, 86, ThreeFour, Rubato, vibrato(20, 5.5), 15}};
  } else {
    solos = {{"d-oboe-clarinet-6-8", 68, 66, 801, 65, 84, SixEight, Steady, {}, -25},
             {"d-trumpet-clarinet-110", 56, 110, 802, 65, 82, FourFour, Accelerando, vibrato(15, 5.0), 0}};
  }
  std::vector<SongRecipe> recipes;
  // The ensemble must be passed here; leaving it out would still compile and turn the duets into
  // Solo songs.
  for (const Solo& s : solos) recipes.push_back(recipe_of(s, Ensemble::Duet));
  return recipes;
}

// Long notes of synthesiser leads and organs: detuned oscillators and tremolo take the level of a
// held note down and up again, which the draft must not read as repeated notes.
std::vector<SongRecipe> long_notes(SongPart part) {
  std::vector<Solo> solos;
  if (part == SongPart::Tuning) {
    // Programs 80 and 62 each appear twice, once from note 60 to 84 and once from 55 to 77, so the
    // same sound is heard in two registers.
    solos = {
        {"l-reed-organ-drums", 20, 100, 1001, 60, 84, FourFour, Steady, {}, -20, true, LongNotes},
        {"l-square-lead-6-8", 80, 84, 1002, 60, 84, SixEight, Steady, vibrato(10, 5.5), 20, false, LongNotes},
        {"l-church-organ-rubato", 19, 76, 1003, 57, 81, FourFour, Rubato, {}, -35, false, LongNotes, true},
        {"l-saw-lead-3-4-mp3", 81, 96, 1004, 62, 86, ThreeFour, Steady, vibrato(20, 5.0), 10, false, LongNotes,
         false, true},
        {"l-synth-brass-accel-drums", 62, 120, 1005, 60, 84, FourFour, Accelerando, {}, 0, true, LongNotes},
        // Low synthesiser notes, whose long analysis windows smear a sudden attack over several frames.
        {"l-square-lead-low-drums", 80, 92, 1006, 55, 77, FourFour, Steady, {}, -10, true, LongNotes},
        {"l-synth-brass-3-4-rubato", 62, 84, 1007, 55, 77, ThreeFour, Rubato, {}, 15, false, LongNotes},
    };
  } else {
    solos = {
        {"l-church-organ-6-8-rit", 19, 66, 1101, 57, 81, SixEight, Ritardando, {}, 30, false, LongNotes, true},
        {"l-saw-lead-rubato-drums", 81, 88, 1102, 60, 84, FourFour, Rubato, vibrato(25, 5.5), -25, true, LongNotes},
        {"l-square-lead-3-4", 80, 104, 1103, 62, 86, ThreeFour, Steady, {}, 5, false, LongNotes},
    };
  }
  std::vector<SongRecipe> recipes;
  for (const Solo& s : solos) recipes.push_back(recipe_of(s));
  return recipes;
}

// Short choirs and nothing else (20 s), for the beat draft's tempo where sung voices swell into
// their notes: two sets of eight seeds, each in 4/4 at 80 and 3/4 at 72, the second set also with
// "oohs", vibrato, rubato and other tempi. Material to choose settings on, never held out: no
// held-out part.
std::vector<SongRecipe> short_choirs() {
  std::vector<SongRecipe> recipes;
  auto choir = [&](std::string name, int program, int bpm, Metre metre, unsigned seed) -> SongRecipe& {
    SongRecipe recipe = clean_recipe(std::move(name), program, bpm, false, 20, seed, 62, 79);
    recipe.ensemble = Ensemble::Choir;
    recipe.metre = metre;
    recipes.push_back(recipe);
    return recipes.back();
  };
  for (unsigned seed = 99; seed <= 106; ++seed) {
    choir("c-choir-4-4-80-" + std::to_string(seed), 52, 80, FourFour, seed);
    choir("c-choir-3-4-72-" + std::to_string(seed), 52, 72, ThreeFour, seed);
  }
  for (unsigned k = 0; k < 8; ++k) {
    const unsigned seed = 2001 + k;
    const int program = k % 2 == 0 ? 52 : 53;
    SongRecipe& four = choir("c-choir-4-4-" + std::to_string(70 + 4 * k) + "-" + std::to_string(seed), program,
                             int(70 + 4 * k), FourFour, seed);
    four.tempo = k % 3 == 0 ? Rubato : Steady;
    four.expression = k % 2 == 0 ? LeadExpression{} : vibrato(20, 5.3);
    four.detune_cents = double(int(k) * 7 - 20);
    SongRecipe& three = choir("c-choir-3-4-" + std::to_string(64 + 4 * k) + "-" + std::to_string(seed + 100),
                              program, int(64 + 4 * k), ThreeFour, seed + 100);
    three.tempo = k % 3 == 1 ? Rubato : Steady;
    three.expression = k % 2 == 1 ? LeadExpression{} : vibrato(25, 5.0);
    three.reverb = k % 4 == 2;
  }
  return recipes;
}

// Twelve more choirs (24 s, 60 to 115 beats a minute, 4/4 and 3/4, steady, rubato and slowing), a
// check of what the short choirs chose: no setting is chosen on them.
std::vector<SongRecipe> more_choirs() {
  std::vector<SongRecipe> recipes;
  const Metre metres[] = {FourFour, ThreeFour, FourFour, ThreeFour};
  for (unsigned k = 0; k < 12; ++k) {
    SongRecipe r = clean_recipe("k-choir-" + std::to_string(3001 + k), k % 3 == 0 ? 53 : 52, int(60 + 5 * k),
                                k % 5 == 1, 24, 3001 + k, 60, 79);
    r.ensemble = Ensemble::Choir;
    r.metre = metres[k % 4];
    r.tempo = k % 4 == 3 ? Rubato : (k % 6 == 2 ? Ritardando : Steady);
    r.expression = k % 2 == 0 ? vibrato(18, 5.2) : LeadExpression{};
    r.detune_cents = double(int(k) * 5 - 25);
    recipes.push_back(r);
  }
  return recipes;
}

}  // namespace

// Sets only what it is given: metre, tempo curve, expression, detuning, drums, ensemble, style and
// mp3 stay at the initial values of SongRecipe. Changing those initial values would therefore
// change every clean song.
SongRecipe clean_recipe(std::string name, int lead_program, int tempo_bpm, bool reverb, double seconds,
                        unsigned seed, int lowest_note, int highest_note) {
  SongRecipe recipe;
  recipe.name = std::move(name);
  recipe.lead_program = lead_program;
  recipe.tempo_bpm = tempo_bpm;
  recipe.reverb = reverb;
  recipe.seconds = seconds;
  recipe.seed = seed;
  recipe.lowest_note = lowest_note;
  recipe.highest_note = highest_note;
  return recipe;
}

// Twelve fixed songs, of which any set keeps the instruments, tempi, ranges and lengths. The
// slowest, at 70, lasts 36 seconds or 42 beats and the fastest, at 150, lasts 22 seconds or 55
// beats, so the amount of music differs less than the tempo does.
std::vector<SongRecipe> measured_song_recipes(int set) {
  std::vector<SongRecipe> recipes{
      clean_recipe("flute-92", 73, 92, false, 30, 11, 67, 88),
      clean_recipe("violin-120-reverb", 40, 120, true, 30, 12, 62, 86),
      clean_recipe("alto-sax-84", 65, 84, false, 32, 13, 58, 79),
      clean_recipe("trumpet-132-reverb", 56, 132, true, 26, 14, 60, 81),
      clean_recipe("choir-aahs-70", 52, 70, false, 36, 15, 60, 79),
      clean_recipe("voice-oohs-100-reverb", 53, 100, true, 30, 16, 60, 79),
      clean_recipe("clarinet-110", 71, 110, false, 28, 17, 57, 81),
      clean_recipe("oboe-76-reverb", 68, 76, true, 34, 18, 62, 84),
      clean_recipe("tenor-sax-140", 66, 140, false, 24, 19, 55, 76),
      clean_recipe("flute-150-reverb", 73, 150, true, 22, 20, 67, 91),
      clean_recipe("violin-96", 40, 96, false, 30, 21, 60, 88),
      clean_recipe("trumpet-104", 56, 104, false, 28, 22, 60, 82),
  };
  // Set 0 keeps the bare names and seeds. For another set both change together: flute-92 with seed
  // 11 becomes flute-92-set1 with seed 111. The base seeds run from 11 to 22, so steps of 100 keep
  // neighbouring sets apart.
  if (set != 0) {
    for (SongRecipe& recipe : recipes) {
      recipe.name += "-set" + std::to_string(set);
      recipe.seed += unsigned(set) * 100;
    }
  }
  return recipes;
}

std::vector<SongRecipe> song_collection(SongCollection collection, SongPart part) {
  switch (collection) {
    case SongCollection::Clean:
      // The clean held-out songs are set 1, the same twelve recipes with other seeds, where the
      // other collections have a separate table for each part.
      return measured_song_recipes(part == SongPart::Tuning ? 0 : 1);
    case SongCollection::Expressive:
      return expressive(part);
    case SongCollection::Ensemble:
      return ensembles(part);
    case SongCollection::Duet:
      return duets(part);
    case SongCollection::Sung:
      return sung(part);
    case SongCollection::Long:
      return long_notes(part);
  }
  // Reached only by a value outside the enumerators listed above, which gives an empty list.
  return {};
}

std::vector<SongGroup> song_groups(const std::string& songs, const std::string& part) {
  struct Named {
    const char* name;
    SongCollection collection;
  };
  const Named collections[] = {{"clean", SongCollection::Clean},
                               {"expressive", SongCollection::Expressive},
                               {"ensemble", SongCollection::Ensemble},
                               {"sung", SongCollection::Sung},
                               {"duet", SongCollection::Duet},
                               {"long", SongCollection::Long}};
  std::vector<SongGroup> groups;
  if (songs == "short-choirs" || songs == "more-choirs") {
    if (part != "held-out")
      groups.push_back({songs + " tuning", songs == "short-choirs" ? short_choirs() : more_choirs()});
    return groups;
  }
  for (const Named& named : collections) {
    // "all" is the lead's collections as they were first measured; the sung songs and the long notes
    // are asked for by name (so every bench's "all" keeps its songs), the duets measure the voice below.
    const bool in_all = named.collection == SongCollection::Clean || named.collection == SongCollection::Expressive ||
                        named.collection == SongCollection::Ensemble;
    if (songs != named.name && (songs != "all" || !in_all)) continue;
    if (part != "held-out")
      groups.push_back({std::string(named.name) + " tuning", song_collection(named.collection, SongPart::Tuning)});
    if (part != "tuning")
      groups.push_back({std::string(named.name) + " held-out", song_collection(named.collection, SongPart::HeldOut)});
  }
  return groups;
}

}  // namespace sonarod::tools
