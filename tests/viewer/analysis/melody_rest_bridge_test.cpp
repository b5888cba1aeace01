// Bridging a held note's short rests: the path's runs of one note joined across a trough as deep as
// the recording's held notes dip, and kept apart across a real rest.
#include "viewer/analysis/melody_rest_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sonarod::viewer {
namespace {

// The strength of every frame (dB); a run's strength is its frames' share of it.
SpanStrength strength_of(const std::vector<float>& level) {
  return [level](const NoteSpan& span) {
    return std::vector<float>(level.begin() + span.first, level.begin() + span.last + 1);
  };
}

// Two runs of 20 frames on note 30, frames 0-19 and 20 + gap onwards, at 0 dB but for a dip of
// `held_dip` dB in the middle of each (the recording's held dip), and `down_before` / `down_after`
// dB under them in the rest, from its first frame to its last.
struct Rest {
  const char* what;
  int gap;
  float held_dip;
  float trough;  // dB under the runs in the rest
  float after;   // the second run's level
  int second_note;
  bool bridged;
};

TEST(MelodyRestBridge, JoinsARestNoDeeperThanTheHeldNotesDipAndKeepsARealOne) {
  const Rest rests[] = {
      {"a trough as deep as the held notes' dips, a little more", 4, 10.0f, 15.0f, 0.0f, 30, true},
      {"a real rest, far deeper", 4, 10.0f, 25.0f, 0.0f, 30, false},
      {"a trough the note comes back from by little", 4, 10.0f, 25.0f, -10.0f, 30, true},
      {"a steady instrument's short rest", 4, 1.0f, 8.0f, 0.0f, 30, false},
      {"a longest rest that may be bridged", 25, 10.0f, 15.0f, 0.0f, 30, true},
      {"a rest too long to bridge", 26, 10.0f, 15.0f, 0.0f, 30, false},
      {"another note after the rest", 4, 10.0f, 15.0f, 0.0f, 31, false},
  };
  for (const Rest& rest : rests) {
    const int second = 20 + rest.gap;
    std::vector<float> level(std::size_t(second + 20), 0.0f);
    for (int f = 20; f < second; ++f) level[std::size_t(f)] = -rest.trough;
    for (int f = second; f < second + 20; ++f) level[std::size_t(f)] = rest.after;
    level[10] = -rest.held_dip;
    level[std::size_t(second + 10)] = rest.after - rest.held_dip;
    const std::vector<NoteSpan> runs{{0, 19, 30}, {second, second + 19, rest.second_note}};
    std::vector<NoteSpan> bridged;
    const std::vector<NoteSpan> joined = bridge_short_rests(runs, RestBridge{}, strength_of(level), bridged);
    if (rest.bridged) {
      ASSERT_EQ(joined.size(), 1u) << rest.what;
      EXPECT_EQ(joined[0].first, 0) << rest.what;
      EXPECT_EQ(joined[0].last, second + 19) << rest.what;
      ASSERT_EQ(bridged.size(), 1u) << rest.what;
      EXPECT_EQ(bridged[0].first, 20) << rest.what;
      EXPECT_EQ(bridged[0].last, second - 1) << rest.what;
    } else {
      ASSERT_EQ(joined.size(), 2u) << rest.what;
      EXPECT_TRUE(bridged.empty()) << rest.what;
    }
  }
}

TEST(MelodyRestBridge, KeepsARestTheNoteRisesOutOfSuddenlyAfterAHeldNote) {
  // A trough of 15 dB between two runs of note 30 (held dip 10 dB: shallow enough to bridge), its
  // smoothed strength the same each time; frame by frame the note comes back out of it either
  // smoothly (a tremolo's trough: 3 dB a frame) or in one step of 12 dB (the note played again).
  struct Case {
    const char* what;
    int first_run_frames;
    float step_db;  // the largest rise from one frame to the next out of the trough
    bool bridged;
  };
  const Case cases[] = {
      {"a smooth trough after a held note", 20, 3.0f, true},
      {"a sudden rise after a held note", 20, 12.0f, false},
      {"a sudden rise just over the setting", 20, 10.5f, false},
      {"a sudden rise after a run too short to be a note of its own", 6, 12.0f, true},
  };
  for (const Case& c : cases) {
    const int rest = c.first_run_frames;
    const int second = rest + 4;
    std::vector<float> level(std::size_t(second + 20), 0.0f);
    for (int f = rest; f < second; ++f) level[std::size_t(f)] = -15.0f;
    level[std::size_t(rest / 2)] = -10.0f;
    level[std::size_t(second + 10)] = -10.0f;
    // Frame by frame: the same trough, left in steps of step_db at most.
    std::vector<float> frames = level;
    for (int f = second, here = 0; here > -15 && f > rest; --f, here -= int(c.step_db))
      frames[std::size_t(f - 1)] = std::max(-15.0f, float(here) - c.step_db);
    const std::vector<NoteSpan> runs{{0, rest - 1, 30}, {second, second + 19, 30}};
    const SpanStrength frame_strength = strength_of(frames);
    std::vector<NoteSpan> bridged;
    const std::vector<NoteSpan> joined =
        bridge_short_rests(runs, RestBridge{}, strength_of(level), bridged, &frame_strength);
    EXPECT_EQ(joined.size(), c.bridged ? 1u : 2u) << c.what;
    EXPECT_EQ(bridged.size(), c.bridged ? 1u : 0u) << c.what;
    RestBridge any_rise;
    any_rise.again_rise_db = 0.0f;
    std::vector<NoteSpan> bridged_anyway;
    EXPECT_EQ(bridge_short_rests(runs, any_rise, strength_of(level), bridged_anyway, &frame_strength).size(), 1u)
        << c.what << ": as deep as the held notes' dips";
  }
}

TEST(MelodyRestBridge, TheHeldDipIsTheUpperQuartileOfTheLongRunsDeepestDips) {
  // Four long runs dipping 2, 4, 12 and 14 dB (the attack's first frames left out), and a short
  // one dipping 30 dB that does not count.
  std::vector<float> level(100, 0.0f);
  const std::vector<NoteSpan> runs{{0, 9, 5}, {10, 19, 5}, {20, 29, 5}, {30, 39, 5}, {40, 44, 5}};
  level[1] = -40.0f;  // in the attack of the first run
  level[5] = -2.0f;
  level[15] = -4.0f;
  level[25] = -12.0f;
  level[35] = -14.0f;
  level[42] = -30.0f;
  EXPECT_FLOAT_EQ(held_dip_db(runs, strength_of(level), RestBridge{}), 14.0f);
  RestBridge median;
  median.quantile = 0.5f;
  EXPECT_FLOAT_EQ(held_dip_db(runs, strength_of(level), median), 12.0f);
  EXPECT_FLOAT_EQ(held_dip_db({{40, 44, 5}}, strength_of(level), RestBridge{}), 0.0f);
}

TEST(MelodyRestBridge, ASplitInABridgedRestIsUndone) {
  std::vector<DraftNote> pieces{{0, 5, 20}, {6, 11, 20}, {12, 30, 20}, {31, 40, 20}, {41, 50, 22}};
  // The rest bridged lies over frames 10-12: the split after frame 11 is undone, the others stay.
  join_across_rests(pieces, 0, {{10, 12, 18}});
  const std::vector<DraftNote> expected{{0, 5, 20}, {6, 30, 20}, {31, 40, 20}, {41, 50, 22}};
  EXPECT_EQ(pieces, expected);
}

}  // namespace
}  // namespace sonarod::viewer
