// The beat draft on levels built by hand: a band whose beats, bars and tempo are known (chords on
// every beat changing with the bar, a bass note on each downbeat, a tune in quavers on top).
#include "viewer/analysis/beat_draft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/viewer/support/band_levels.h"
#include "viewer/analysis/beat_metre.h"
#include "viewer/analysis/beat_tracking.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

using band_levels::changing;
using band_levels::Piece;
using band_levels::play;
using band_levels::steady;

BeatDraft draft(const Piece& piece, const std::vector<int>& anchors = {}) {
  return draft_beats(piece.levels.data(), ColumnCount, piece.frames, anchors);
}

// How many of `wanted` have a line within `tolerance` frames (each line used once).
int found(const std::vector<int>& wanted, const std::vector<int>& lines, int tolerance) {
  int count = 0;
  std::size_t j = 0;
  for (int w : wanted) {
    while (j < lines.size() && lines[j] < w - tolerance) ++j;
    if (j < lines.size() && std::abs(lines[j] - w) <= tolerance) ++count, ++j;
  }
  return count;
}

TEST(BeatDraft, FollowsTheBeatsTheMetreAndTheDownbeatsOfSteadyChangingAndTripleTime) {
  struct Case {
    std::string name;
    Piece piece;
    int beats_per_bar;
  };
  const Case cases[] = {
      {"steady 4/4 at 120", play(steady(10, 25, 33), 4), 4},
      {"accelerating 4/4, 92 to 136", play(changing(10, 32.0, 22.0, 41), 4), 4},
      {"steady 3/4 at 107", play(steady(10, 28, 31), 3), 3},
      {"slowing 3/4, 125 to 94", play(changing(10, 24.0, 32.0, 31), 3), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BeatDraft result = draft(c.piece);
    ASSERT_GE(result.lines.size(), 2u);
    EXPECT_EQ(result.metre, (Metre{c.beats_per_bar, false}));
    // Every beat of the music has a line within 2 frames, and nothing more lies between them.
    const std::vector<int>& beats = c.piece.beats;
    EXPECT_GE(found(beats, result.lines, 2), int(beats.size()) - 1);
    const auto inside = std::count_if(result.lines.begin(), result.lines.end(),
                                      [&](int line) { return line >= beats.front() - 2 && line <= beats.back() + 2; });
    EXPECT_LE(inside, std::ptrdiff_t(beats.size()));
    // The first line on the first downbeat (the music begins with one), the last after the last note.
    EXPECT_LE(std::abs(result.lines.front() - beats.front()), 2);
    EXPECT_GT(result.lines.back(), c.piece.last_note);
    EXPECT_LE(result.lines.back() - c.piece.last_note, 40);
    // The tempo range: that of the music's beats, within a frame of each gap.
    int shortest = 1000, longest = 0;
    for (std::size_t i = 0; i + 1 < beats.size(); ++i)
      shortest = std::min(shortest, beats[i + 1] - beats[i]), longest = std::max(longest, beats[i + 1] - beats[i]);
    EXPECT_GE(result.slowest_bpm, 3000.0 / (longest + 1));
    EXPECT_LE(result.slowest_bpm, 3000.0 / (longest - 1));
    EXPECT_GE(result.fastest_bpm, 3000.0 / (shortest + 1));
    EXPECT_LE(result.fastest_bpm, 3000.0 / (shortest - 1));
  }
}

// 6/8: two dotted-quarter beats a bar, quavers in the tune, chords on the beats changing with the
// bar. The lines fall on every quaver, so that one line is one beat of the signature 6/8.
TEST(BeatDraft, DividesADottedBeatIntoThreeLinesInSixEight) {
  const std::vector<int> beats = steady(10, 39, 25);  // a dotted quarter of 0.78 s: 77 beats a minute
  std::vector<band_levels::Sound> sounds;
  constexpr int Roots[] = {0, 5, 7, 9};
  constexpr int Tune[] = {0, 2, 4, 5, 4, 2};
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    const int root = 15 + Roots[(i / 2) % 4];
    for (int offset : {0, 4, 7}) sounds.push_back({beats[i], beats[i + 1] - 2, root + offset, -20.0f});
    if (i % 2 == 0) sounds.push_back({beats[i], beats[i] + 2 * 39 - 3, root - 12, -14.0f});
    for (int k = 0; k < 3; ++k)
      sounds.push_back({beats[i] + 13 * k, beats[i] + 13 * k + 11, 39 + Tune[(3 * i + std::size_t(k)) % 6], -12.0f});
  }
  const int frames = beats.back() + 60;
  const std::vector<float> levels = band_levels::levels_of(frames, sounds);
  const BeatDraft result = draft_beats(levels.data(), ColumnCount, frames);
  EXPECT_EQ(result.metre, (Metre{2, true}));
  std::vector<int> quavers;
  for (std::size_t i = 0; i + 1 < beats.size(); ++i)
    for (int k = 0; k < 3; ++k) quavers.push_back(beats[i] + 13 * k);
  EXPECT_GE(found(quavers, result.lines, 2), int(quavers.size()) - 2);
  EXPECT_LE(std::abs(result.lines.front() - 10), 2);
  EXPECT_NEAR(result.slowest_bpm, 3000.0 / 39, 3.0) << "the tempo of the dotted beat";
}

// 4/4 at 100 beats a minute: chords on every beat changing with the bar, the bass on each
// downbeat, a tune of quavers. For `pushed` beats in the middle the whole band plays half a beat
// late (every sound of those beats begins at its beat's second quaver), so for a while the onsets
// lie half-way between the beats and none on them; then it is back on the beats.
TEST(BeatDraft, KeepsTheBeatThroughAStretchPlayedHalfABeatLate) {
  for (int pushed : {8, 12}) {
    SCOPED_TRACE(pushed);
    const std::vector<int> beats = steady(10, 30, 41);
    std::vector<band_levels::Sound> sounds;
    constexpr int Roots[] = {0, 5, 7, 9};
    constexpr int Tune[] = {0, 2, 4, 5, 7, 5, 4, 2};
    const std::size_t from = 14, to = from + std::size_t(pushed);
    for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
      const int late = i >= from && i < to ? 15 : 0;
      const int beat = beats[i] + late, next = beats[i + 1] + late;
      const int root = 15 + Roots[(i / 4) % 4];
      for (int offset : {0, 4, 7}) sounds.push_back({beat, next - 2 - late, root + offset, -20.0f});
      if (i % 4 == 0) sounds.push_back({beat, beats[i] + 4 * 30 - 3, root - 12, -14.0f});
      sounds.push_back({beat, beat + 13, 39 + Tune[(2 * i) % 8], -12.0f});
      if (late == 0) sounds.push_back({beat + 15, beat + 28, 39 + Tune[(2 * i + 1) % 8], -15.0f});
    }
    const int frames = beats.back() + 60;
    const std::vector<float> levels = band_levels::levels_of(frames, sounds);
    const BeatDraft result = draft_beats(levels.data(), ColumnCount, frames);
    EXPECT_EQ(result.metre, (Metre{4, false}));
    // A line on every beat, the pushed ones too, no line more between the first and the last, and
    // the bars counted from the first downbeat.
    EXPECT_GE(found(beats, result.lines, 2), int(beats.size()) - 1);
    const auto inside = std::count_if(result.lines.begin(), result.lines.end(),
                                      [&](int line) { return line >= beats.front() - 2 && line <= beats.back() + 2; });
    EXPECT_LE(inside, std::ptrdiff_t(beats.size()));
    EXPECT_LE(std::abs(result.lines.front() - beats.front()), 2);
  }
}

// A group with no accompaniment whose voices all move together: every voice begins its notes
// where the tune does, on the chord of the bar (I, IV, V, vi in turn). The tune's rhythm is made of
// cells, each a list of note lengths in quavers filling one beat; nothing else marks the beat.
struct GroupPiece {
  std::vector<int> quavers;  // the frame of every quaver of the music
  int frames = 0;
  std::vector<float> levels;
};

GroupPiece group_in_cells(const std::vector<std::vector<int>>& cells, int beat_quavers, int beats_per_bar,
                          int quaver_frames, int beat_count) {
  GroupPiece piece;
  constexpr int Start = 10;
  constexpr int Roots[] = {0, 5, 7, 9};
  constexpr int Tune[] = {0, 2, 4, 2, 5, 4, 7, 4, 2};
  std::vector<band_levels::Sound> sounds;
  int note = 0;
  for (int beat = 0; beat < beat_count; ++beat) {
    const int root = 15 + Roots[(beat / beats_per_bar) % 4];
    int quaver = beat * beat_quavers;
    for (int length : cells[std::size_t(beat) % cells.size()]) {
      const int first = Start + quaver * quaver_frames;
      const int last = first + length * quaver_frames - 2;
      sounds.push_back({first, last, root - 12, -16.0f});
      for (int offset : {4, 7}) sounds.push_back({first, last, root + offset, -18.0f});
      sounds.push_back({first, last, 39 + Tune[std::size_t(note++) % 9], -14.0f});
      quaver += length;
    }
  }
  for (int q = 0; q <= beat_count * beat_quavers; ++q) piece.quavers.push_back(Start + q * quaver_frames);
  piece.frames = piece.quavers.back() + 60;
  piece.levels = band_levels::levels_of(piece.frames, sounds);
  return piece;
}

// The beat of a group in 6/8 is the dotted one even where its tempo lies far below the preferred
// one and the pair of quavers near it: the cells (a dotted crotchet, a crotchet and a quaver, three
// quavers) repeat at the dotted beat, not at the pair. The same group in 3/4 or 4/4 at the same
// quaver keeps its quarter beat.
TEST(BeatDraft, FindsTheDottedBeatOfAGroupMovingTogetherFarBelowThePreferredTempo) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> cells;
    int beat_quavers;
    int beats_per_bar;
    int quaver_frames;
  };
  const Case cases[] = {
      {"6/8 at 56 dotted beats a minute", {{3}, {2, 1}, {3}, {1, 1, 1}, {3}, {2, 1}, {2, 1}, {3}}, 3, 2, 18},
      {"6/8 at 59 dotted beats a minute", {{2, 1}, {3}, {3}, {1, 1, 1}, {2, 1}, {3}, {3}, {2, 1}}, 3, 2, 17},
      {"3/4 at 84", {{2}, {1, 1}, {2}, {1, 1}, {1, 1}, {2}}, 2, 3, 18},
      {"4/4 at 84", {{2}, {1, 1}, {2}, {2}, {1, 1}, {1, 1}, {2}, {2}}, 2, 4, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GroupPiece piece = group_in_cells(c.cells, c.beat_quavers, c.beats_per_bar, c.quaver_frames, 32);
    const BeatDraft result = draft_beats(piece.levels.data(), ColumnCount, piece.frames);
    ASSERT_GE(result.lines.size(), 2u);
    EXPECT_EQ(result.metre, (Metre{c.beats_per_bar, c.beat_quavers == 3}));
    // The lines of the felt beat: every quaver in 6/8, every other one in 3/4 and 4/4.
    std::vector<int> wanted;
    for (std::size_t q = 0; q < piece.quavers.size(); q += c.beat_quavers == 3 ? 1 : 2) wanted.push_back(piece.quavers[q]);
    EXPECT_GE(found(wanted, result.lines, 2), int(wanted.size()) - 2);
    const double beat_frames = double(c.beat_quavers * c.quaver_frames);
    EXPECT_NEAR(result.slowest_bpm, 3000.0 / beat_frames, 3.0) << "the tempo of the felt beat";
  }
}

TEST(BeatDraft, BeginsABarEarlierWhenTheMusicStartsOnAnUpbeat) {
  // The tune begins on the last beat of a bar: the first line is the downbeat before it.
  Piece piece = play(steady(10, 25, 34), 4);
  const std::vector<float> full = piece.levels;
  // Silence the first three beats: the music starts at frame 85, the fourth beat of the first bar.
  std::fill(piece.levels.begin(), piece.levels.begin() + std::ptrdiff_t(85 * ColumnCount), -80.0f);
  for (int f = 0; f < 85; ++f) piece.levels[std::size_t(f) * ColumnCount] = ResetLevel;
  const BeatDraft result = draft(piece);
  ASSERT_FALSE(result.lines.empty());
  EXPECT_EQ(result.metre.beats_per_bar, 4);
  EXPECT_LE(result.lines.front(), 85);
  EXPECT_LE(std::abs(result.lines.front() - 10), 3) << "the first line is the bar's downbeat at frame 10";
}

TEST(BeatDraft, PassesThroughTheTapsEvenWhenTheyDisagreeWithTheOnsets) {
  const Piece piece = play(steady(10, 25, 33), 4);
  // Taps on three true beats: they are lines and the rest still follows the music.
  const std::vector<int> on_beats{210, 235, 260};
  const BeatDraft with_taps = draft(piece, on_beats);
  for (int tap : on_beats)
    EXPECT_NE(std::find(with_taps.lines.begin(), with_taps.lines.end(), tap), with_taps.lines.end()) << tap;
  EXPECT_GE(found(piece.beats, with_taps.lines, 2), int(piece.beats.size()) - 1);

  // Taps half a beat off the music (the user hears the off-beats as the beat): the lines go
  // through them, every frame exactly.
  const std::vector<int> off_beats{222, 247, 272, 297};
  const BeatDraft off = draft(piece, off_beats);
  for (int tap : off_beats) EXPECT_NE(std::find(off.lines.begin(), off.lines.end(), tap), off.lines.end()) << tap;
  EXPECT_TRUE(std::is_sorted(off.lines.begin(), off.lines.end()));
  EXPECT_EQ(std::adjacent_find(off.lines.begin(), off.lines.end()), off.lines.end()) << "no line twice";
}

TEST(BeatDraft, FindsNothingInSilenceAndKeepsTheTapsThere) {
  const std::vector<float> silence(std::size_t(500) * ColumnCount, -90.0f);
  EXPECT_TRUE(draft_beats(silence.data(), ColumnCount, 500).lines.empty());
  EXPECT_TRUE(draft_beats(silence.data(), ColumnCount, 0).lines.empty());
  const BeatDraft tapped = draft_beats(silence.data(), ColumnCount, 500, {100, 130, 160});
  for (int tap : {100, 130, 160})
    EXPECT_NE(std::find(tapped.lines.begin(), tapped.lines.end(), tap), tapped.lines.end()) << tap;
}

TEST(BeatDraftMetre, NamesItsSignatureAndLines) {
  EXPECT_EQ(Metre({4, false}).numerator(), 4);
  EXPECT_EQ(Metre({4, false}).denominator(), 4);
  EXPECT_EQ(Metre({2, true}).numerator(), 6);
  EXPECT_EQ(Metre({2, true}).denominator(), 8);
  EXPECT_EQ(Metre({2, true}).lines_per_bar(), 6);
  EXPECT_EQ(Metre({2, true}).lines_per_beat(), 3);
  EXPECT_EQ(Metre({3, false}).lines_per_bar(), 3);
}

// Bars of six quavers read as three quarter beats: whether they are rather two dotted beats. Over
// the piano, 6/8 has the bass on its first and fourth quavers and the chords on the others (or held
// over each dotted beat from it, beginning with the bass); 3/4 the bass on the first and the chords
// on the third and fifth. A group whose voices all move
// together (the bass with them, on any quaver) puts no part of its own on the fourth quaver, even
// where it begins notes there more often than on the beats.
TEST(BeatDraftMetre, ABassOnTheFourthQuaverOfABarOfThreeMakesItTwoDottedBeats) {
  struct Case {
    const char* name;
    std::vector<int> bass;    // the quavers of the bar (0..5) where the bass begins a note
    std::vector<int> chords;  // where the chords begin
    bool voices_together;     // every voice begins on the bass's quavers, and only there
    bool two_dotted_beats;
  };
  const Case cases[] = {
      {"6/8 over the piano", {0, 3}, {1, 2, 4, 5}, false, true},
      {"6/8 over the piano's chords held over each dotted beat", {0, 3}, {0, 3}, false, true},
      {"3/4 over the piano", {0}, {2, 4}, false, false},
      {"3/4 over chords on every beat", {0}, {0, 2, 4}, false, false},
      {"voices together, most on the fourth quaver", {0, 1, 3}, {}, true, false},
  };
  constexpr int Quaver = 10;
  constexpr int Bars = 10;
  constexpr int Roots[] = {0, 5, 7, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<band_levels::Sound> sounds;
    std::vector<int> beats;  // the quarter beats of the 3/4 reading
    const int start = 10;
    for (int bar = 0; bar < Bars; ++bar) {
      const int root = 15 + Roots[bar % 4];
      const int first = start + bar * 6 * Quaver;
      for (int k = 0; k < 3; ++k) beats.push_back(first + 2 * k * Quaver);
      const auto next_of = [&](const std::vector<int>& places, int q) {
        for (int p : places)
          if (p > q) return first + p * Quaver;
        return first + 6 * Quaver;
      };
      for (int q : c.bass) sounds.push_back({first + q * Quaver, next_of(c.bass, q) - 2, root - 12, -14.0f});
      for (int q : c.voices_together ? c.bass : c.chords)
        for (int offset : {0, 4, 7})
          sounds.push_back({first + q * Quaver, next_of(c.voices_together ? c.bass : c.chords, q) - 2,
                            root + offset, -20.0f});
      // The tune on every quaver (a group moving together sings it with the others).
      for (int q = 0; q < 6; ++q)
        if (!c.voices_together)
          sounds.push_back({first + q * Quaver, first + q * Quaver + Quaver - 2, 39 + (bar + q) % 5, -12.0f});
      if (c.voices_together)
        for (int q : c.bass) sounds.push_back({first + q * Quaver, next_of(c.bass, q) - 2, 39 + (bar + q) % 5, -12.0f});
    }
    beats.push_back(start + Bars * 6 * Quaver);
    const int frames = beats.back() + 40;
    const std::vector<float> levels = band_levels::levels_of(frames, sounds);
    const HarmonyTrack harmony(levels.data(), ColumnCount, frames);
    const std::vector<float> onsets = onset_strength(levels.data(), ColumnCount, frames);
    EXPECT_EQ(bar_of_three_in_two(harmony, beats, onsets, 0), c.two_dotted_beats);
  }
}

// Soft onsets: a choir's notes swell in, and a window that hears only a few faint ones (the music
// thinning out, its last notes) favours whatever period those few and the preference say. Here 20 s
// of clear beats every 42 frames, then 8 s of faint onsets every 26 frames (the preferred period).
// Where the onsets are soft the path keeps the period of the windows full of notes; where they are
// not (a solo's struck or blown notes) every window is heard alike and the path follows the faint
// ones, as it always has.
TEST(BeatTempo, WhereTheOnsetsAreSoftTheWindowsThatHoldLittleOnsetCountLittle) {
  constexpr int Clear = 1000, Frames = 1400;
  std::vector<float> onsets(Frames, 0.0f);
  for (int f = 10; f < Clear; f += 42) onsets[std::size_t(f)] = 4.0f;
  for (int f = Clear + 16; f < Frames; f += 26) onsets[std::size_t(f)] = 0.3f;
  const BeatDraftSettings settings;
  struct Case {
    float soft_share;
    float low, high;  // the periods allowed over the faint onsets
  };
  for (const Case& c : {Case{1.0f, 40.0f, 44.0f}, Case{0.0f, 24.0f, 28.0f}}) {
    SCOPED_TRACE(c.soft_share);
    const std::vector<float> periods = beat_periods(onsets, settings, 0, c.soft_share);
    ASSERT_EQ(periods.size(), onsets.size());
    for (int f = 0; f < Clear - 200; f += 25) EXPECT_NEAR(periods[std::size_t(f)], 42.0f, 2.0f) << "frame " << f;
    for (int f = Clear + 250; f < Frames; f += 25) {
      EXPECT_GE(periods[std::size_t(f)], c.low) << "frame " << f;
      EXPECT_LE(periods[std::size_t(f)], c.high) << "frame " << f;
    }
  }
}

// Soft onsets whose notes alone favour a period (here every 28 frames) that the group's re-entries
// after its rests contradict: the group comes back in, far louder than its notes, every 210 frames,
// seven and a half of those periods. With soft onsets the path takes a period of which the gaps
// hold whole numbers; with the usual onsets it keeps the notes' period, as it always has.
TEST(BeatTempo, WhereTheOnsetsAreSoftTheGroupsReentriesFallOnWholeBeats) {
  constexpr int Frames = 1500, Gap = 210;
  std::vector<float> onsets(Frames, 0.0f);
  for (int f = 10; f < Frames; f += 28) onsets[std::size_t(f)] = 1.0f;
  for (int f = 10; f < Frames; f += Gap) onsets[std::size_t(f)] = 8.0f;
  const BeatDraftSettings settings;
  const std::vector<float> usual = beat_periods(onsets, settings, 0, 0.0f);
  const std::vector<float> soft = beat_periods(onsets, settings, 0, 1.0f);
  for (int f = 300; f < Frames - 300; f += 50) {
    EXPECT_NEAR(usual[std::size_t(f)], 28.0f, 1.0f) << "frame " << f;
    const float beats = Gap / soft[std::size_t(f)];
    EXPECT_NEAR(beats, std::round(beats), 0.15f) << "frame " << f << ", period " << soft[std::size_t(f)];
  }
}

// Soft onsets whose notes fall every 1.5 beats or every 4/3 of a beat (a choir's quavers grouped at
// random, its swells late), with the group's re-entries on the beats, 5 and 6 beats of 30 frames
// apart. The notes alone favour their own grid (45 frames) or half it (20), and the re-entries fit
// that less well but not badly (3.3 and 4 of 45-frame beats): the path must take the period that the
// re-entries fit, not the one the notes favour.
TEST(BeatTempo, WhereTheOnsetsAreSoftTheReentriesOutweighNotesThatFavourAnotherPeriod) {
  constexpr int Frames = 1500, Beat = 30;
  struct Case {
    int notes_every;
    float note_strength;
  };
  for (const Case& c : {Case{45, 3.0f}, Case{40, 4.0f}}) {
    SCOPED_TRACE(c.notes_every);
    std::vector<float> onsets(Frames, 0.0f);
    for (int f = 10; f < Frames; f += c.notes_every) onsets[std::size_t(f)] = c.note_strength;
    for (int f = 10, k = 0; f < Frames; f += (k++ % 2 == 0 ? 5 : 6) * Beat) onsets[std::size_t(f)] = 7.0f;
    const std::vector<float> soft = beat_periods(onsets, BeatDraftSettings{}, 0, 1.0f);
    for (int f = 100; f < Frames - 100; f += 50) EXPECT_NEAR(soft[std::size_t(f)], float(Beat), 1.5f) << "frame " << f;
  }
}

// Onsets of dotted-beat cells on a grid of quavers (a crotchet and a quaver, three quavers, a dotted
// crotchet, in a fixed order), each swelling in and out over `spread` frames either side, every
// dotted beat's onset `beat_strength` times the others'.
std::vector<float> cells_onsets(int frames, int quaver, float beat_strength, int spread) {
  static const std::vector<std::vector<int>> Cells = {{0, 2}, {0, 1, 2}, {0}, {0, 2}, {0, 2}, {0, 1, 2}, {0}};
  std::vector<float> onsets(std::size_t(frames), 0.0f);
  for (int f = 10, k = 0; f + 3 * quaver < frames; f += 3 * quaver, ++k)
    for (int q : Cells[std::size_t(k) % Cells.size()])
      for (int d = -spread; d <= spread; ++d)
        onsets[std::size_t(f + q * quaver + d)] +=
            (q == 0 ? beat_strength : 1.0f) * float(spread + 1 - std::abs(d)) / float(spread + 1);
  return onsets;
}

// Dotted-beat cells at 50 and 52.6 dotted beats a minute whose onsets swell in over several frames:
// the tempogram's double helps half the dotted beat (a quaver and a half, nearer the preferred
// period) to the dotted beat's onsets, though nothing begins there. The path must keep to the dotted
// beat, with the usual onsets and with soft ones, not settle between the quavers.
TEST(BeatTempo, APathBetweenTheQuaversOfDottedBeatCellsTakesTheDottedBeat) {
  struct Case {
    int quaver, spread;
  };
  for (const Case& c : {Case{20, 6}, Case{19, 7}})
    for (float soft_share : {0.0f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "quaver " << c.quaver << ", soft " << soft_share);
      const std::vector<float> onsets = cells_onsets(1500, c.quaver, 4.0f, c.spread);
      const std::vector<float> periods = beat_periods(onsets, BeatDraftSettings{}, 0, soft_share);
      for (int f = 100; f < 1400; f += 100)
        EXPECT_NEAR(periods[std::size_t(f)], 3.0f * float(c.quaver), 2.0f) << "frame " << f;
    }
}

}  // namespace
}  // namespace sonarod::viewer
