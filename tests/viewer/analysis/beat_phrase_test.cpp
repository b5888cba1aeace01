// The lead's phrases as a cue for the bar's length, on notes built by hand: phrases of one or two
// bars, each followed by a rest of one or two beats, so that they begin anywhere in the bar but each
// fills whole bars; the voices below change chord with the bar where each note begins.
#include "viewer/analysis/beat_phrase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/viewer/support/band_levels.h"
#include "viewer/analysis/beat_lead.h"
#include "viewer/analysis/beat_metre.h"

namespace sonarod::viewer {
namespace {

constexpr int Quaver = 10;  // frames
constexpr int Beat = 2 * Quaver;
constexpr int MusicStart = 100;  // the first downbeat, where the music begins

// A tune of `phrases` phrases in bars of `per_bar` beats from MusicStart: each phrase one or two bars
// of notes of one to four quavers (each sounding two frames short of its length), then a rest of one
// or two beats.
std::vector<DraftNote> phrased_tune(int per_bar, int phrases, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<DraftNote> notes;
  int frame = MusicStart;
  for (int p = 0; p < phrases; ++p) {
    const int end = frame + pick(1, 2) * per_bar * Beat;
    while (frame < end) {
      const int length = std::min(pick(1, 4) * Quaver, end - frame);
      notes.push_back({frame, frame + length - 3, 40 + pick(0, 7)});
      frame += length;
    }
    frame += pick(1, 2) * Beat;
  }
  return notes;
}

// The levels of those notes over voices that change chord with the bar where each note begins.
std::vector<float> voiced(const std::vector<DraftNote>& notes, int per_bar, int frames) {
  static const int chords[4][3] = {{15, 19, 22}, {20, 24, 27}, {10, 14, 17}, {12, 15, 19}};
  std::vector<band_levels::Sound> sounds;
  for (const DraftNote& note : notes) {
    const int bar = (note.first_frame - MusicStart) / (per_bar * Beat);
    for (int column : chords[bar % 4]) sounds.push_back({note.first_frame, note.last_frame, column, -20.0f});
    sounds.push_back({note.first_frame, note.last_frame, note.column, -14.0f});
  }
  return band_levels::levels_of(frames, sounds);
}

// Beats every Beat frames from two beats before the music to past its end.
std::vector<int> beats_through(int frames) {
  std::vector<int> beats;
  for (int f = MusicStart - 2 * Beat; f < frames; f += Beat) beats.push_back(f);
  return beats;
}

TEST(BeatPhrase, APlaceOnTheBeatsCountsBeatsAndTheirFractions) {
  const std::vector<int> beats = {100, 120, 150};
  EXPECT_DOUBLE_EQ(place_on_beats(beats, 100), 0.0);
  EXPECT_DOUBLE_EQ(place_on_beats(beats, 110), 0.5);
  EXPECT_DOUBLE_EQ(place_on_beats(beats, 135), 1.5);
  EXPECT_DOUBLE_EQ(place_on_beats(beats, 165), 2.5);  // past the last beat at the last gap
  EXPECT_DOUBLE_EQ(place_on_beats(beats, 90), -0.5);  // before the first at the first gap
}

TEST(BeatPhrase, PhrasesEndAtTheRestsAndSpanTheirNotes) {
  // Two notes a little short of their crotchets, a rest of a beat, three more; then one after a
  // silence of less than half a beat, which is no phrase's end.
  const std::vector<DraftNote> notes = {{100, 115, 40}, {120, 135, 41}, {160, 175, 42}, {180, 187, 43},
                                        {190, 195, 44}, {205, 218, 45}};
  const std::vector<LeadPhrase> phrases = lead_phrases(notes, beats_through(300), 0.6);
  ASSERT_EQ(phrases.size(), 2u);
  EXPECT_NEAR(phrases[0].first, 2.0, 1e-9);
  EXPECT_NEAR(phrases[0].beats(), 1.8, 1e-9);
  EXPECT_NEAR(phrases[1].first, 5.0, 1e-9);
  EXPECT_NEAR(phrases[1].beats(), 2.95, 1e-9);
  EXPECT_TRUE(lead_phrases(notes, {100}, 0.6).empty());
}

TEST(BeatPhrase, PhrasesFitTheBarsOfTheirOwnLength) {
  const std::vector<LeadPhrase> phrases = {{0, 2.9}, {4, 10.2}, {12, 12.8}, {14, 17.6}, {20, 24.3}};
  // Of the four of at least a beat and a half (the third is too short), 2.9 and 6.2 beats fit bars
  // of three and 3.6 and 4.3 those of four; bars of two take all but 2.9, bars of six 6.2 alone.
  EXPECT_DOUBLE_EQ(phrases_in_bars(phrases, 3, 1.5, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(phrases_in_bars(phrases, 4, 1.5, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(phrases_in_bars(phrases, 2, 1.5, 0.5), 0.75);
  EXPECT_DOUBLE_EQ(phrases_in_bars(phrases, 6, 1.5, 0.5), 0.25);
  EXPECT_DOUBLE_EQ(phrases_in_bars({{0, 1}}, 3, 1.5, 0.5), 0.0);
}

TEST(BeatPhrase, TheBarTakesTheLengthThePhrasesFillAndItsPhaseFromTheChords) {
  struct Case {
    const char* name;
    int per_bar;  // the tune's bar
    int phrases;
    bool voices_move_with_lead;
    BarChoice given;
    BarChoice wanted;
  };
  // The beats begin two beats before the music, whose first beat is a downbeat.
  const Case cases[] = {
      {"bars of three read as four", 3, 10, false, {4, 0, 0.3}, {3, 2, 0.3}},
      {"bars of four read as three", 4, 8, false, {3, 1, 0.3}, {4, 2, 0.3}},
      {"bars of three kept with their phase", 3, 10, false, {3, 1, 0.3}, {3, 1, 0.3}},
      {"bars of four kept with their phase", 4, 8, false, {4, 3, 0.3}, {4, 3, 0.3}},
      {"bars of three take the phase of the voices moving with the lead", 3, 10, true, {3, 1, 0.3}, {3, 2, 0.3}},
      {"bars of four take the phase of the voices moving with the lead", 4, 8, true, {4, 3, 0.3}, {4, 2, 0.3}},
      {"too few phrases to tell", 3, 3, true, {4, 0, 0.3}, {4, 0, 0.3}},
      {"bars of two left as they are", 3, 10, true, {2, 1, 0.3}, {2, 1, 0.3}},
  };
  for (const Case& c : cases) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      const std::vector<DraftNote> notes = phrased_tune(c.per_bar, c.phrases, seed);
      const int frames = notes.back().last_frame + 60;
      const std::vector<float> levels = voiced(notes, c.per_bar, frames);
      const HarmonyTrack harmony(levels.data(), ColumnCount, frames);
      const BarChoice bar = bar_of_the_phrases(harmony, notes, beats_through(frames), false, c.given, c.voices_move_with_lead);
      EXPECT_EQ(bar.beats_per_bar, c.wanted.beats_per_bar);
      EXPECT_EQ(bar.phase, c.wanted.phase);
      EXPECT_DOUBLE_EQ(bar.contrast, c.wanted.contrast);
    }
  }
}

TEST(BeatPhrase, DottedBeatsInBarsOfTwoAreNotReadInThree) {
  // Phrases of two and four dotted beats over a reading of three dotted beats a bar (9/8): 6/8.
  const std::vector<DraftNote> notes = phrased_tune(2, 10, 4);
  const int frames = notes.back().last_frame + 60;
  const std::vector<float> levels = voiced(notes, 2, frames);
  const HarmonyTrack harmony(levels.data(), ColumnCount, frames);
  const BarChoice bar = bar_of_the_phrases(harmony, notes, beats_through(frames), true, {3, 0, 0.3}, false);
  EXPECT_EQ(bar.beats_per_bar, 2);
  EXPECT_EQ(bar.phase, 0);
}

// The beats with `more` beats put in half-way through successive gaps from the one after phrase's
// onset, or with `more` at -1 the beat after its onset taken out.
std::vector<int> with_wrong_beats(const std::vector<int>& beats, const LeadPhrase& phrase, int more) {
  std::vector<int> wrong = beats;
  const auto onset = std::size_t(std::lround(phrase.first));
  if (more < 0) wrong.erase(wrong.begin() + std::ptrdiff_t(onset) + 1);
  for (int i = 0; i < more; ++i) {
    const std::size_t at = onset + 1 + 2 * std::size_t(i);
    wrong.insert(wrong.begin() + std::ptrdiff_t(at) + 1, wrong[at] + Beat / 2);
  }
  return wrong;
}

TEST(BeatPhrase, APhraseABeatLongerOrShorterThanWholeBarsHasItsBeatsMended) {
  const std::vector<DraftNote> notes = phrased_tune(4, 8, 5);
  const int frames = notes.back().last_frame + 60;
  const std::vector<int> beats = beats_through(frames);
  const std::vector<LeadPhrase> phrases = lead_phrases(notes, beats, 0.6);
  ASSERT_GE(phrases.size(), 6u);
  int lost_in_two_bars = 0;
  for (std::size_t k = 1; k + 1 < phrases.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "phrase " << k << " of " << phrases[k].beats() << " beats");
    std::vector<int> mended = with_wrong_beats(beats, phrases[k], 1);
    EXPECT_EQ(mend_phrase_beats(notes, mended, 4), 1) << "a beat too many";
    EXPECT_EQ(mended, beats);
    // A bar of four less a beat is no bar; two bars less one are.
    if (phrases[k].beats() < 6) continue;
    ++lost_in_two_bars;
    mended = with_wrong_beats(beats, phrases[k], -1);
    EXPECT_EQ(mend_phrase_beats(notes, mended, 4), 1) << "a beat lost";
    EXPECT_EQ(mended, beats);
  }
  EXPECT_GE(lost_in_two_bars, 2);
  // The right beats stay; so do those with a beat too many in the first or the last phrase (the
  // music may begin on an upbeat and end early), or two too many in one phrase, or one too many
  // where the phrases are read in bars of three.
  const auto kept = [&](std::vector<int> wrong, int length) {
    const std::vector<int> before = wrong;
    return mend_phrase_beats(notes, wrong, length) == 0 && wrong == before;
  };
  EXPECT_TRUE(kept(beats, 4));
  EXPECT_TRUE(kept(with_wrong_beats(beats, phrases.front(), 1), 4));
  EXPECT_TRUE(kept(with_wrong_beats(beats, phrases.back(), 1), 4));
  EXPECT_TRUE(kept(with_wrong_beats(beats, phrases[3], 2), 4));
  EXPECT_TRUE(kept(with_wrong_beats(beats, phrases[3], 1), 3));
}

}  // namespace
}  // namespace sonarod::viewer
