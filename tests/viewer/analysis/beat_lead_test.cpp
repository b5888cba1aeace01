// The lead's rhythm as a cue for the beat's division and the bar, on notes built by hand: a rhythm
// of dotted-beat cells begins nearly every dotted beat with a note and its longer notes on them, a
// tune whose quavers are grouped in twos does not; voices moving with the lead change chord at the
// first note begun in a bar.
#include "viewer/analysis/beat_lead.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/viewer/support/band_levels.h"
#include "viewer/analysis/beat_metre.h"

namespace sonarod::viewer {
namespace {

constexpr int Quaver = 10;  // frames

// Notes of the given lengths in quavers one after another from frame 100, each sounding 80 % of its
// length.
std::vector<DraftNote> notes_of(const std::vector<int>& quavers) {
  std::vector<DraftNote> notes;
  int frame = 100;
  for (int q : quavers) {
    notes.push_back({frame, frame + q * Quaver * 8 / 10 - 1, 40});
    frame += q * Quaver;
  }
  return notes;
}

// Dotted-beat cells (a dotted crotchet, a crotchet and a quaver, three quavers, drawn at random), or
// lengths of one to four quavers with more of two and four, as a tune in 3/4 or 4/4 has.
std::vector<int> cells(int beats, unsigned seed) {
  std::mt19937 random(seed);
  static const std::vector<int> kinds[] = {{3}, {2, 1}, {1, 1, 1}};
  std::vector<int> quavers;
  for (int b = 0; b < beats; ++b) {
    const std::vector<int>& cell = kinds[std::uniform_int_distribution<int>(0, 2)(random)];
    quavers.insert(quavers.end(), cell.begin(), cell.end());
  }
  return quavers;
}

std::vector<int> in_twos(int quarter_beats, unsigned seed) {
  std::mt19937 random(seed);
  static const std::vector<int> kinds[] = {{2}, {1, 1}, {4}, {2}, {3, 1}};
  std::vector<int> quavers;
  int total = 0;
  while (total < 2 * quarter_beats) {
    const std::vector<int>& group = kinds[std::uniform_int_distribution<int>(0, 4)(random)];
    for (int q : group) quavers.push_back(q), total += q;
  }
  return quavers;
}

std::vector<int> beats_every(int first, int gap, int count) {
  std::vector<int> beats;
  for (int i = 0; i < count; ++i) beats.push_back(first + i * gap);
  return beats;
}

TEST(BeatLead, NotesOnTheBeatsCountByTheirLength) {
  // Every note on a dotted beat: all the weight on the beats.
  EXPECT_DOUBLE_EQ(lead_on_beats(notes_of({3, 3, 3, 3}), beats_every(100, 3 * Quaver, 5), 3), 3.0);
  // A crotchet on the beat (1.6 quavers sounding) and a quaver after it (0.8): two thirds of the
  // weight on the beats, twice an even spread.
  EXPECT_NEAR(lead_on_beats(notes_of({2, 1, 2, 1}), beats_every(100, 3 * Quaver, 3), 3), 2.0, 1e-9);
  // Notes half-way between quarter beats only: none on the beats.
  EXPECT_DOUBLE_EQ(lead_on_beats(notes_of({2, 2, 2, 2}), beats_every(90, 2 * Quaver, 5), 2), 0.0);
  // Notes outside the beats are left out; no beats, nothing.
  EXPECT_DOUBLE_EQ(lead_on_beats(notes_of({3, 3}), beats_every(400, 30, 3), 3), 0.0);
  EXPECT_DOUBLE_EQ(lead_on_beats(notes_of({3, 3}), {}, 3), 0.0);
}

TEST(BeatLead, TheOnsetStrengthWeighsEachNoteByItsLength) {
  const std::vector<float> strength = lead_onset_strength(notes_of({2, 2, 4, 1, 12, 2}), 220);
  ASSERT_EQ(strength.size(), 220u);
  // The median note is two quavers: a crotchet counts 1, a minim 2, a quaver a half, and six
  // crotchets no more than four; each one frame either side of its onset.
  EXPECT_FLOAT_EQ(strength[99], 1.0f);
  EXPECT_FLOAT_EQ(strength[100], 1.0f);
  EXPECT_FLOAT_EQ(strength[101], 1.0f);
  EXPECT_FLOAT_EQ(strength[102], 0.0f);
  EXPECT_FLOAT_EQ(strength[140], 2.0f);
  EXPECT_FLOAT_EQ(strength[180], 0.5f);
  EXPECT_FLOAT_EQ(strength[190], 4.0f);
  EXPECT_FLOAT_EQ(strength[219], 0.0f);  // the last note begins at 310, beyond the frames
}

// The beats found on the lead's notes alone at the local period and at 1.5 times it: cells fit the
// dotted beats far better than an even spread, a tune in twos does not, whatever the seed.
TEST(BeatLead, CellsFitDottedBeatsAndATuneInTwosDoesNot) {
  struct Case {
    std::vector<int> quavers;
    bool dotted;
  };
  const std::vector<Case> cases = {
      {cells(24, 1), true}, {cells(24, 2), true}, {cells(30, 3), true},
      {in_twos(36, 4), false}, {in_twos(36, 5), false}, {in_twos(44, 6), false},
  };
  for (const Case& c : cases) {
    const std::vector<DraftNote> notes = notes_of(c.quavers);
    // The tempo path at the quaver pair, as a slow 6/8 reads.
    const std::vector<float> periods(std::size_t(notes.back().last_frame + 60), 2.0f * Quaver);
    const LeadDivision division = lead_division(notes, periods, {}, 100.0f);
    SCOPED_TRACE(c.dotted ? "cells" : "twos");
    EXPECT_EQ(division.notes, int(notes.size()));
    if (c.dotted) {
      EXPECT_GE(division.dotted_evidence(), 5.5);
      EXPECT_GE(division.on_dotted, 1.2 * division.on_quarters);
    } else {
      EXPECT_LT(division.dotted_evidence(), 5.5);
      EXPECT_LT(division.on_dotted, division.on_quarters);
    }
  }
}

// Voices moving with the lead, each note on the chord of the bar where it begins (C, F, G, A minor
// in turn, a bar of four quarter beats of 20 frames), the notes of one to four quavers held over the
// bar lines wherever they fall: the chord changes at the first note begun in a bar. Bars of four
// from the first beat explain those changes; bars of three, or of four from another beat, do not.
TEST(BeatLead, TheBarThatExplainsTheChordsFromNoteToNoteIsTheGroups) {
  const std::vector<int> rhythm = {3, 2, 3, 4, 1, 3, 2, 2, 4, 3, 1, 2, 3, 3, 2, 4, 2, 1, 3, 2, 2, 3, 4, 1,
                                   3, 2, 4, 2, 3, 1, 2, 4, 3, 3, 2, 2, 1, 3, 4, 2};
  const std::vector<DraftNote> notes = notes_of(rhythm);
  static const int chords[4][3] = {{15, 19, 22}, {20, 24, 27}, {10, 14, 17}, {12, 15, 19}};
  std::vector<band_levels::Sound> sounds;
  for (const DraftNote& note : notes) {
    const int bar = (note.first_frame - 100) / (8 * Quaver);
    for (int column : chords[bar % 4]) sounds.push_back({note.first_frame, note.last_frame, column, -20.0f});
    sounds.push_back({note.first_frame, note.last_frame, note.column, -14.0f});
  }
  const int frames = notes.back().last_frame + 50;
  const std::vector<float> levels = band_levels::levels_of(frames, sounds);
  const HarmonyTrack harmony(levels.data(), ColumnCount, frames);
  const std::vector<int> beats = beats_every(100, 2 * Quaver, (frames - 100) / (2 * Quaver));
  const double right = lead_bar_contrast(harmony, notes, beats, 4, 0);
  EXPECT_GT(right, 0.35);
  for (int length : {2, 3, 4})
    for (int phase = 0; phase < length; ++phase) {
      if (length == 4 && phase == 0) continue;
      SCOPED_TRACE(testing::Message() << length << " beats from beat " << phase);
      EXPECT_LT(lead_bar_contrast(harmony, notes, beats, length, phase), right / 1.2);
    }
}

}  // namespace
}  // namespace sonarod::viewer
