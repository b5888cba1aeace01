// The score's notation choices as tables: written values, the key estimate, spelling.
#include <gtest/gtest.h>

#include "converter/core/score_notation.h"

namespace {

using sonarod::converter::Key;
using sonarod::converter::NoteValue;
using sonarod::converter::SpelledPitch;

std::vector<int> units_of(const std::vector<NoteValue>& values) {
  std::vector<int> units;
  for (const NoteValue& value : values) units.push_back(value.units);
  return units;
}

TEST(NoteValues, LongestValueThatFitsAndKeepsTheBeat) {
  struct Row {
    int position;
    int length;
    std::vector<int> units;
  };
  const Row rows[] = {
      {0, 32, {32}},          // a whole bar of 4/4
      {0, 24, {24}},          // dotted half
      {8, 16, {16}},          // half note on beat 2
      {4, 12, {12}},          // dotted quarter off the beat
      {2, 8, {6, 2}},         // a quarter's length from a sixteenth's offset: no quarter off the beat
      {0, 5, {4, 1}},         // none of the values: tied
      {0, 7, {6, 1}},
      {1, 3, {3}},            // a dotted sixteenth from a thirty-second's offset
      {4, 8, {8}},            // a quarter an eighth off the beat (a syncopation)
      {0, 48, {48}},          // dotted whole (12/8)
      {0, 56, {48, 8}},
      {6, 1, {1}},
      {0, 0, {}},
      {0, -3, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(units_of(sonarod::converter::note_values(row.position, row.length)), row.units)
        << row.position << " + " << row.length;
  }
}

TEST(NoteValues, NamesAndDots) {
  const std::pair<int, std::pair<std::string_view, bool>> rows[] = {
      {1, {"32nd", false}},   {2, {"16th", false}}, {3, {"16th", true}},  {4, {"eighth", false}},
      {6, {"eighth", true}},  {8, {"quarter", false}}, {12, {"quarter", true}}, {16, {"half", false}},
      {24, {"half", true}},   {32, {"whole", false}}, {48, {"whole", true}},
  };
  for (const auto& [units, expected] : rows) {
    EXPECT_EQ(NoteValue{units}.type(), expected.first) << units;
    EXPECT_EQ(NoteValue{units}.dotted(), expected.second) << units;
  }
}

// Durations of the notes of a scale or melody (MIDI notes, one unit each unless repeated).
std::array<double, 12> durations(const std::vector<int>& notes) {
  std::array<double, 12> d{};
  for (const int note : notes) d[std::size_t(note % 12)] += 1;
  return d;
}

TEST(EstimateKey, ScalesAndMelodiesFindTheirKey) {
  struct Row {
    const char* name;
    std::vector<int> notes;
    Key key;
    int fifths;
  };
  const Row rows[] = {
      {"C major scale, tonic held", {60, 60, 60, 62, 64, 64, 65, 67, 67, 69, 71, 72}, {0, false}, 0},
      {"G major arpeggios", {67, 71, 74, 67, 71, 74, 66, 69, 72, 67, 62, 67}, {7, false}, 1},
      {"A minor with G sharp", {69, 69, 72, 76, 71, 68, 69, 64, 69, 72, 71, 69}, {9, true}, 0},
      {"E flat major", {63, 67, 70, 63, 65, 68, 67, 63, 70, 70, 63, 62}, {3, false}, -3},
      {"E flat minor", {63, 66, 70, 68, 66, 65, 63, 62, 63, 70, 66, 63}, {3, true}, -6},
      {"F sharp major", {66, 70, 73, 66, 68, 71, 70, 66, 73, 73, 66, 65}, {6, false}, 6},
      {"D minor", {62, 65, 69, 62, 64, 65, 62, 61, 62, 69, 67, 65, 62}, {2, true}, -1},
  };
  for (const Row& row : rows) {
    const Key key = sonarod::converter::estimate_key(durations(row.notes));
    EXPECT_EQ(key, row.key) << row.name;
    EXPECT_EQ(key.fifths(), row.fifths) << row.name;
  }
  EXPECT_EQ(sonarod::converter::estimate_key({}), (Key{0, false}));
  // A tune in D major that dwells on F sharp and A and never sounds C sharp: its notes still fit no
  // signature but two sharps (one without the other's C sharp, G major, loses on the profile).
  std::array<double, 12> dwelling{};
  const std::pair<int, double> times[] = {{2, 1}, {4, 3}, {6, 5}, {7, 3}, {9, 6}, {11, 1}};
  for (const auto& [pitch, time] : times) dwelling[std::size_t(pitch)] = time;
  EXPECT_EQ(sonarod::converter::estimate_key(dwelling).fifths(), 2);
}

TEST(Spell, KeyNotesAndChromaticNotes) {
  struct Row {
    int note;
    Key key;
    SpelledPitch pitch;
  };
  const Row rows[] = {
      {60, {0, false}, {'C', 0, 4}},   {61, {0, false}, {'C', 1, 4}},  {63, {0, false}, {'E', -1, 4}},
      {66, {0, false}, {'F', 1, 4}},   {68, {0, false}, {'A', -1, 4}}, {70, {0, false}, {'B', -1, 4}},
      {68, {9, true}, {'G', 1, 4}},    // A minor's leading note
      {63, {3, false}, {'E', -1, 4}},  {68, {3, false}, {'A', -1, 4}}, {66, {3, false}, {'G', -1, 4}},
      {66, {3, true}, {'G', -1, 4}},   {71, {3, true}, {'C', -1, 5}},  // E flat minor: C flat an octave up
      {62, {3, true}, {'D', 0, 4}},    // its leading note
      {65, {6, false}, {'E', 1, 4}},   {77, {6, false}, {'E', 1, 5}},  // F sharp major's E sharp
      {60, {1, true}, {'B', 1, 3}},    // C sharp minor's B sharp belongs to the octave below
      {61, {5, true}, {'D', -1, 4}},   {35, {0, false}, {'B', 0, 1}},  {108, {0, false}, {'C', 0, 8}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(sonarod::converter::spell(row.note, row.key), row.pitch)
        << row.note << " in " << row.key.tonic << (row.key.minor ? " minor" : " major");
  }
}

}  // namespace
