// Bars of three quarter beats that a group moving together plays as two dotted beats: its onsets
// built by hand on a grid of quavers, the lead's fit to dotted beats given.
#include "viewer/analysis/beat_dotted.h"

#include <gtest/gtest.h>

#include <vector>

namespace sonarod::viewer {
namespace {

constexpr int Quaver = 10;
constexpr int Start = 20;
constexpr int Bars = 8;

// The quarter beats of the 3/4 reading: every other quaver of bars of six.
std::vector<int> quarter_beats() {
  std::vector<int> beats;
  for (int q = 0; q <= 6 * Bars; q += 2) beats.push_back(Start + q * Quaver);
  return beats;
}

// Onsets of the given strength on the quavers (0..5) of every bar that `places` lists for it.
std::vector<float> onsets_at(const std::vector<std::vector<int>>& places) {
  std::vector<float> onsets(std::size_t(Start + 6 * Bars * Quaver + 40), 0.0f);
  for (int bar = 0; bar < Bars; ++bar)
    for (int q : places[std::size_t(bar) % places.size()]) onsets[std::size_t(Start + (6 * bar + q) * Quaver)] = 2.0f;
  return onsets;
}

TEST(BeatDotted, TwoDottedBeatsAreEachBarsDownbeatAndTheMiddleOfItsSecondBeat) {
  const std::vector<int> beats{10, 30, 50, 70, 90, 110, 130};
  int phase = -1;
  EXPECT_EQ(two_dotted_beats_of_three(beats, 0, phase), (std::vector<int>{10, 40, 70, 100, 130}));
  EXPECT_EQ(phase, 0);
  // The first downbeat at the third beat: the first beat is a second beat, and its middle the first
  // dotted beat, one before the first downbeat.
  EXPECT_EQ(two_dotted_beats_of_three(beats, 2, phase), (std::vector<int>{20, 50, 80, 110}));
  EXPECT_EQ(phase, 1);
}

TEST(BeatDotted, AGroupPlaysBarsOfThreeAsTwoDottedBeatsWhereItsNotesAndItsLeadSaySo) {
  // Dotted-beat cells (a dotted crotchet, a crotchet and a quaver, three quavers) begin a note on
  // both dotted beats of every bar; 3/4 in quavers mostly on its beats, now and then off them.
  const std::vector<std::vector<int>> cells{{0, 2, 3}, {0, 3, 5}, {0, 1, 2, 3}, {0, 3, 4, 5}};
  const std::vector<std::vector<int>> three_four{{0, 2, 4}, {0, 2, 3, 4}, {0, 1, 2, 4}, {0, 4, 5}};
  const LeadDivision dotted_lead{1.9, 1.2, 30};   // evidence (1.9 - 1) √30 = 4.9
  const LeadDivision even_lead{1.25, 1.3, 30};    // evidence 1.4: the lead's notes on any quaver
  const LeadDivision few_notes{1.9, 1.2, 12};     // too few notes to tell
  struct Case {
    const char* name;
    std::vector<std::vector<int>> places;
    LeadDivision lead;
    bool two_dotted_beats;
  };
  const Case cases[] = {
      {"6/8 in cells, the lead on the dotted beats", cells, dotted_lead, true},
      {"3/4 in quavers, the lead on the dotted beats by chance", three_four, dotted_lead, false},
      {"6/8 in cells but the lead's notes evenly spread", cells, even_lead, false},
      {"6/8 in cells, too few of the lead's notes", cells, few_notes, false},
      {"notes half-way through the second beat only, the beats silent", {{0, 3}}, dotted_lead, true},
  };
  const std::vector<int> beats = quarter_beats();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> onsets = onsets_at(c.places);
    EXPECT_EQ(group_in_two_dotted_beats(onsets, beats, 0, c.lead), c.two_dotted_beats);
  }
  // The cells' onsets half-way through the second beat against those on the second and third beats.
  EXPECT_NEAR(second_beat_middle_over_beats(onsets_at(cells), beats, 0), 8.0 / 3.0, 1e-9);
  EXPECT_NEAR(second_beat_middle_over_beats(onsets_at(three_four), beats, 0), 2.0 / 7.0, 1e-9);
}

TEST(BeatDotted, BeatsFasterThanAFeltBeatInClearBarsOfThreeAreTheQuaversOfADottedBeat) {
  struct Case {
    const char* name;
    int gap;
    double contrast;
    bool quavers;
  };
  const Case cases[] = {
      {"quavers of 0.32 s in clear bars", 16, 0.45, true},
      {"quavers of 0.36 s in clear bars", 18, 0.45, true},
      {"beats of 0.38 s (158 a minute)", 19, 0.45, false},
      {"quavers in bars of three by chance", 16, 0.14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> beats;
    // Gaps a frame shorter, as long and a frame longer in turn: the median decides.
    for (int i = 0, frame = 30; i < 40; ++i, frame += c.gap + i % 3 - 1) beats.push_back(frame);
    EXPECT_EQ(quavers_of_dotted_beats(beats, c.contrast), c.quavers);
  }
  EXPECT_FALSE(quavers_of_dotted_beats({30}, 0.45));
  const std::vector<int> beats{10, 26, 42, 58, 74, 90, 106};
  EXPECT_EQ(every_third_beat(beats, 0), (std::vector<int>{10, 58, 106}));
  EXPECT_EQ(every_third_beat(beats, 2), (std::vector<int>{42, 90}));
  EXPECT_EQ(every_third_beat(beats, 4), (std::vector<int>{26, 74}));
}

TEST(BeatDotted, WantsBarsEnoughToJudge) {
  const std::vector<int> beats{20, 40, 60, 80, 100, 120, 140};  // two bars
  const std::vector<float> onsets = onsets_at({{0, 3}});
  EXPECT_EQ(second_beat_middle_over_beats(onsets, beats, 0), 0.0);
  EXPECT_FALSE(group_in_two_dotted_beats(onsets, beats, 0, LeadDivision{1.9, 1.2, 30}));
}

}  // namespace
}  // namespace sonarod::viewer
