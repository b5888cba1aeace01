// The onset strengths of the beat draft on levels built by hand: a chord held while its voices swell
// and beat, new chords whose voices swell in slowly, and struck notes over silence.
#include "viewer/analysis/beat_tracking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "viewer/analysis/beat_draft.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

constexpr int Frames = 400;
constexpr int ChordFrames = 50;  // a new chord every second

// Levels of `Frames` frames, every row at -100 dB but the chords': one chord of three rows every
// ChordFrames frames, each moving two rows up. The voices reach their level over `attack` frames
// and swing by `swing_db` every four frames (a choir's beating voices), or fade 0.4 dB a frame
// from a struck start when `struck`.
std::vector<float> chords(int attack, float swing_db, bool struck) {
  std::vector<float> levels(std::size_t(Frames) * ColumnCount, ResetLevel);
  for (int f = 0; f < Frames; ++f) {
    const int chord = f / ChordFrames;
    const int since = f % ChordFrames;
    const float rise = std::min(1.0f, float(since + 1) / float(attack));
    const float swing = (f / 2) % 2 == 0 ? 0.0f : -swing_db;
    const float level = struck ? -10.0f - 0.4f * float(since) : -10.0f + 40.0f * (rise - 1.0f) + swing;
    for (int voice : {0, 4, 7})
      levels[std::size_t(f) * ColumnCount + std::size_t(20 + voice + 2 * (chord % 3))] = level;
  }
  return levels;
}

// The strongest frame near each chord's start (from two frames before it to two after its attack's
// middle), on average, against the mean of the frames away from the starts.
struct Contrast {
  double on = 0;
  double elsewhere = 0;
};

Contrast contrast(const std::vector<float>& strength, int attack) {
  Contrast c;
  int starts = 0, others = 0;
  for (int chord = 1; chord < Frames / ChordFrames; ++chord) {
    float best = 0;
    for (int f = chord * ChordFrames - 2; f <= chord * ChordFrames + attack / 2 + 2; ++f)
      best = std::max(best, strength[std::size_t(f)]);
    c.on += best, ++starts;
  }
  for (int f = ChordFrames; f < Frames; ++f)
    if (f % ChordFrames > attack / 2 + 6 && f % ChordFrames < ChordFrames - 3) c.elsewhere += strength[std::size_t(f)], ++others;
  c.on /= starts;
  c.elsewhere /= others;
  return c;
}

TEST(BeatOnsets, NewNotesStandOutOfAHeldChordsSwellsWhereTheRisesOfAllRowsDoNot) {
  constexpr int Attack = 8;  // 160 ms
  const std::vector<float> levels = chords(Attack, 8.0f, false);
  const Contrast rises = contrast(onset_strength(levels.data(), ColumnCount, Frames), Attack);
  const Contrast fresh = contrast(new_note_strength(levels.data(), ColumnCount, Frames, 6), Attack);
  const Contrast spread = contrast(row_novelty(levels.data(), ColumnCount, Frames, 8), Attack);
  // The swells rise every four frames as much as a slow attack does in one or two: the rises of all
  // rows stand out at the new chords far less than the new notes do.
  EXPECT_GT(fresh.on * rises.elsewhere, 2 * rises.on * fresh.elsewhere);
  // The new notes and the change of the rows' spread stand out at every new chord.
  EXPECT_GT(fresh.on, 10 * fresh.elsewhere);
  EXPECT_GT(spread.on, 10 * spread.elsewhere);
  EXPECT_GT(fresh.on, 2.0);
  EXPECT_GT(spread.on, 2.0);
}

TEST(BeatOnsets, TheBackgroundOfStruckNotesIsLowAndThatOfSwellingVoicesHigh) {
  const std::vector<float> struck = chords(1, 0.0f, true);
  const std::vector<float> swelling = chords(8, 8.0f, false);
  const float sparse = onset_background(onset_strength(struck.data(), ColumnCount, Frames));
  const float dense = onset_background(onset_strength(swelling.data(), ColumnCount, Frames));
  // Either side of the band where the draft blends in the new notes (BeatDraftSettings).
  EXPECT_LT(sparse, 0.33f);
  EXPECT_GT(dense, 0.40f);
}

// The onsets the draft follows (and the probe prints): struck notes keep the rises of all rows, a
// choir's swelling voices are replaced by their new notes, which stand out at every new chord.
TEST(BeatOnsets, TheDraftFollowsTheRisesOfStruckNotesAndTheNewNotesOfSwellingVoices) {
  const std::vector<float> struck = chords(1, 0.0f, true);
  EXPECT_EQ(draft_onset_strength(struck.data(), ColumnCount, Frames),
            onset_strength(struck.data(), ColumnCount, Frames));
  constexpr int Attack = 8;
  const std::vector<float> swelling = chords(Attack, 8.0f, false);
  const Contrast rises = contrast(onset_strength(swelling.data(), ColumnCount, Frames), Attack);
  const Contrast drafted = contrast(draft_onset_strength(swelling.data(), ColumnCount, Frames), Attack);
  EXPECT_GT(drafted.on, 10 * drafted.elsewhere);
  EXPECT_GT(drafted.on * rises.elsewhere, 2 * rises.on * drafted.elsewhere);
}

// Voices that begin sharply and then swell and beat on their held notes (a choir on samples with a
// firm attack): the rises of all rows have little background between the chords, as struck notes
// have, but most of it is the swells, not new notes, and the draft follows the new notes.
TEST(BeatOnsets, TheDraftFollowsTheNewNotesOfVoicesThatBeginSharplyAndThenSwell) {
  const std::vector<float> levels = chords(1, 4.0f, false);
  const std::vector<float> rises = onset_strength(levels.data(), ColumnCount, Frames);
  const std::vector<float> fresh = new_note_strength(levels.data(), ColumnCount, Frames, 6);
  ASSERT_LT(onset_background(rises), BeatDraftSettings{}.soft_background_none);
  EXPECT_EQ(soft_onset_share(rises, fresh, BeatDraftSettings{}), 1.0f);
  const Contrast plain = contrast(rises, 1);
  const Contrast drafted = contrast(draft_onset_strength(levels.data(), ColumnCount, Frames), 1);
  EXPECT_GT(drafted.on, 10 * drafted.elsewhere);
  EXPECT_GT(drafted.on * plain.elsewhere, 2 * plain.on * drafted.elsewhere);
  // Struck notes rise only where they begin: their rises are all new notes, and nothing is blended in.
  const std::vector<float> struck = chords(1, 0.0f, true);
  EXPECT_EQ(soft_onset_share(onset_strength(struck.data(), ColumnCount, Frames),
                             new_note_strength(struck.data(), ColumnCount, Frames, 6), BeatDraftSettings{}),
            0.0f);
}

}  // namespace
}  // namespace sonarod::viewer
