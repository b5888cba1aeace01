#include "viewer/analysis/beat_reentries.h"

#include <gtest/gtest.h>

#include <vector>

#include "viewer/analysis/beat_tracking.h"

namespace sonarod::viewer {
namespace {

// Soft onsets on every quaver of a 40-frame beat, the beat's own as strong as those between (a
// choir's notes moving in quavers and swelling in late), so the notes alone favour the quaver,
// nearer the preferred period; the group comes back in after its rests on the beat, an odd number
// of beats apart each time. The gaps are whole numbers of quavers as well (twice as many), so both
// periods fit the re-entries; but a count of many quavers drifts further than one of half as many
// beats, and the path must take the beat.
TEST(BeatReentries, WhereTheQuaversAndTheBeatBothFitTheReentriesTheBeatIsTaken) {
  constexpr int Frames = 1600, Beat = 40;
  struct Case {
    int gap, other_gap;  // beats between the re-entries, in turn
    float quaver_strength;
  };
  for (const Case& c : {Case{5, 7, 1.0f}, Case{5, 7, 1.3f}, Case{7, 9, 1.0f}, Case{3, 5, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << c.gap << " and " << c.other_gap << " beats, quavers " << c.quaver_strength);
    std::vector<float> onsets(Frames, 0.0f);
    for (int f = 10; f < Frames; f += Beat / 2) onsets[std::size_t(f)] = c.quaver_strength;
    for (int f = 10, k = 0; f < Frames; f += (k++ % 2 == 0 ? c.gap : c.other_gap) * Beat) onsets[std::size_t(f)] = 7.0f;
    const std::vector<float> soft = beat_periods(onsets, BeatDraftSettings{}, 0, 1.0f);
    ASSERT_EQ(soft.size(), onsets.size());
    for (int f = 100; f < Frames - 100; f += 50)
      EXPECT_NEAR(soft[std::size_t(f)], float(Beat), 2.0f) << "frame " << f;
  }
}

}  // namespace
}  // namespace sonarod::viewer
