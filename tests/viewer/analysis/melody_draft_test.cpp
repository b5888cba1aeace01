// The melody draft on levels built by hand: harmonic sounds whose notes and times are known.
#include "viewer/analysis/melody_draft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "viewer/analysis/melody_path.h"
#include "viewer/analysis/melody_salience.h"
#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

// A harmonic sound: its fundamental in `column` from frame `first` to `last`, at `level_db`, its
// harmonics 2..6 on the rows nearest to them, each 6 dB below the one before; or, with
// `partials_db`, harmonics 1..16 (as many as given) at level_db plus those dB each.
struct Sound {
  int first;
  int last;
  int column;
  float level_db;
  std::vector<float> partials_db = {};
};

// Rows of ColumnCount levels as the analysis stores them: the amplitudes of all sounds added, over
// a floor of −60 dB.
std::vector<float> levels_of(int frames, const std::vector<Sound>& sounds) {
  constexpr int Offsets[] = {0, 12, 19, 24, 28, 31, 34, 36, 38, 40, 42, 43, 44, 46, 47, 48};
  std::vector<float> amplitude(std::size_t(frames) * ColumnCount, 0.001f);
  for (const Sound& sound : sounds) {
    const int partials = sound.partials_db.empty() ? 6 : int(std::min<std::size_t>(sound.partials_db.size(), 16));
    for (int f = sound.first; f <= sound.last && f < frames; ++f) {
      for (int h = 0; h < partials; ++h) {
        const int c = sound.column + Offsets[h];
        if (c > LastNoteColumn) break;
        const float partial_db = sound.partials_db.empty() ? -6.0f * float(h) : sound.partials_db[std::size_t(h)];
        amplitude[std::size_t(f) * ColumnCount + c] += std::pow(10.0f, (sound.level_db + partial_db) / 20.0f);
      }
    }
  }
  std::vector<float> levels(amplitude.size(), ResetLevel);
  for (int f = 0; f < frames; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      levels[std::size_t(f) * ColumnCount + c] =
          20.0f * std::log10(amplitude[std::size_t(f) * ColumnCount + c]);
    }
  }
  return levels;
}

std::vector<DraftNote> draft(const std::vector<float>& levels, const DraftSettings& settings = {}) {
  return draft_melody(levels.data(), ColumnCount, int(levels.size() / ColumnCount), settings);
}

TEST(MelodySalience, IsHighestOnTheFundamentalNotOnAnOctaveOrAFifth) {
  for (const int column : {12, 26, 36, 47, 60}) {
    const std::vector<float> levels = levels_of(1, {{0, 0, column, -10.0f}});
    const std::vector<float> salience = melody_salience(levels.data(), ColumnCount, 1);
    ASSERT_EQ(salience.size(), std::size_t(NoteCount));
    const auto best = std::max_element(salience.begin(), salience.end()) - salience.begin();
    EXPECT_EQ(FirstNoteColumn + best, column);
  }
}

TEST(MelodyPath, FollowsTheStrongNoteSmoothlyAndRestsWhereNothingIsStrong) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> strong;  // per frame: the notes scoring 0 dB (others −30 dB)
    std::vector<int> expected;
    std::vector<std::tuple<int, int, float>> scored = {};  // (frame, note, score) set afterwards
  };
  auto frames = [](int count, std::vector<int> notes) {
    return std::vector<std::vector<int>>(std::size_t(count), notes);
  };
  auto concat = [](std::vector<std::vector<int>> a, const std::vector<std::vector<int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  auto path_of = [](std::vector<std::pair<int, int>> runs) {
    std::vector<int> path;
    for (auto [count, state] : runs) path.insert(path.end(), std::size_t(count), state);
    return path;
  };
  const std::vector<Case> cases{
      {"one steady note", frames(12, {20}), path_of({{12, 20}})},
      {"a change of note at frame 6", concat(frames(6, {20}), frames(6, {23})), path_of({{6, 20}, {6, 23}})},
      {"a single stray frame is smoothed over",
       concat(concat(frames(5, {20}), frames(1, {40})), frames(5, {20})),
       path_of({{11, 20}}),
       {{5, 20, -6.0f}}},
      {"a weak frame in a note is a rest when the break is long enough",
       concat(concat(frames(5, {20}), frames(3, {})), frames(5, {20})),
       path_of({{5, 20}, {3, SilentState}, {5, 20}})},
      {"nothing strong: silence", frames(8, {}), path_of({{8, SilentState}})},
      {"a note after a rest", concat(frames(5, {}), frames(7, {33})), path_of({{5, SilentState}, {7, 33}})},
  };
  for (const Case& c : cases) {
    std::vector<float> scores(c.strong.size() * NoteCount, -30.0f);
    for (std::size_t f = 0; f < c.strong.size(); ++f) {
      for (int n : c.strong[f]) scores[f * NoteCount + std::size_t(n)] = 0.0f;
    }
    for (auto [f, n, score] : c.scored) scores[std::size_t(f) * NoteCount + std::size_t(n)] = score;
    EXPECT_EQ(melody_path(scores, int(c.strong.size()), -12.0f), c.expected) << c.what;
  }
  EXPECT_TRUE(melody_path({}, 0, -12.0f).empty());
}

// A lead line (one repeated note, a leap, a rest) over a softer chord and bass that go on
// throughout.
std::vector<Sound> lead_over_chords() {
  return {
      {0, 19, 40, -10.0f},                                            // E4
      {22, 39, 40, -10.0f},                                           // E4 again after a two-frame break
      {40, 59, 47, -10.0f},                                           // B4, a leap
      {80, 99, 38, -12.0f},                                           // D4 after a rest of 20 frames
      {0, 99, 19, -28.0f},                                            // the chord, E3 G#3 B3
      {0, 99, 23, -28.0f},  {0, 99, 26, -28.0f}, {0, 99, 7, -24.0f},  // the bass, E2
  };
}

TEST(MelodyDraft, FindsTheLeadsNotesWithRepeatsAndRestsAndNothingOfTheAccompaniment) {
  const std::vector<DraftNote> notes = draft(levels_of(100, lead_over_chords()));
  const std::vector<DraftNote> expected{{0, 19, 40}, {22, 39, 40}, {40, 59, 47}, {80, 99, 38}};
  ASSERT_EQ(notes.size(), expected.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].column, expected[i].column) << "note " << i;
    EXPECT_NEAR(notes[i].first_frame, expected[i].first_frame, 1) << "note " << i;
    EXPECT_NEAR(notes[i].last_frame, expected[i].last_frame, 1) << "note " << i;
  }
}

TEST(MelodyDraft, SplitsARepeatedNoteOnlyWhereItsLevelDipsAndRisesAgain) {
  // The same note held for 40 frames, then re-articulated after a dip of 12 dB over frames 40-43.
  std::vector<Sound> sounds{{0, 39, 36, -10.0f}, {44, 79, 36, -10.0f}, {40, 43, 36, -22.0f}};
  std::vector<DraftNote> notes = draft(levels_of(80, sounds));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].first_frame, 0);
  EXPECT_NEAR(notes[1].first_frame, 43, 1);
  // A dip of one frame, as deep, is the flicker of a sung note's level, not a new note; it splits
  // the note only when the strength is not smoothed.
  const std::vector<Sound> flicker{{0, 39, 36, -10.0f}, {41, 79, 36, -10.0f}, {40, 40, 36, -22.0f}};
  EXPECT_EQ(draft(levels_of(80, flicker)).size(), 1u);
  DraftSettings unsmoothed;
  unsmoothed.dip_smoothing_frames = 0;
  EXPECT_EQ(draft(levels_of(80, flicker), unsmoothed).size(), 2u);
  // A dip shallower than the setting is a swell of one note, not a new one.
  DraftSettings deep;
  deep.repeat_dip_db = 14.0f;
  notes = draft(levels_of(80, sounds), deep);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].first_frame, 0);
  EXPECT_EQ(notes[0].last_frame, 79);
}

TEST(MelodyDraft, AHeldNoteWhoseLevelSwingsStaysOneNote) {
  // A4 held, its level swinging between −10 and −20 dB: dips as deep as a repeated note's, but the
  // note's own swing, fast (an organ's or a synthesiser's tremolo) or slow (detuned oscillators
  // beating), often or once.
  struct Swing {
    const char* what;
    int frames;
    int period;  // frames from one loudest frame to the next
    std::size_t cut_at_every_dip;  // the notes drafted when every dip splits
  };
  const Swing swings[] = {
      {"tremolo at 5 Hz", 120, 10, 5},
      {"slow beating, three dips 0.8 s apart", 120, 40, 4},
      {"one slow dip in the middle", 90, 60, 2},
  };
  for (const Swing& swing : swings) {
    std::vector<Sound> sounds;
    for (int f = 0; f < swing.frames; ++f) {
      const float down = 5.0f * (1.0f - std::cos(2.0f * 3.14159265f * float(f) / float(swing.period)));
      sounds.push_back({f, f, 36, -10.0f - down});
    }
    const std::vector<DraftNote> notes = draft(levels_of(swing.frames, sounds));
    ASSERT_EQ(notes.size(), 1u) << swing.what;
    EXPECT_EQ(notes[0].first_frame, 0) << swing.what;
    EXPECT_EQ(notes[0].last_frame, swing.frames - 1) << swing.what;
    DraftSettings every_dip;
    every_dip.modulation_share = 0.0f;
    EXPECT_GE(draft(levels_of(swing.frames, sounds), every_dip).size(), swing.cut_at_every_dip)
        << swing.what << ": each dip alone looks like a repeat";
  }
}

TEST(MelodyDraft, AHeldNoteWhoseTremoloTakesItUnderTheSilenceStaysOneNote) {
  // A square lead's deep tremolo: A4 held for 150 frames, its level swinging every 25 frames from
  // −6 dB down by 14 dB and, every other time, by 24 dB, for a few frames under the silence's
  // margin, so the path rests in those troughs. Then the note is played again after a rest of 6
  // frames where it stops (a real rest), and held, swinging as before.
  auto swinging = [](int first, int frames, std::vector<Sound>& sounds) {
    for (int f = 0; f < frames; ++f) {
      const float depth = (f / 25) % 2 == 0 ? 14.0f : 24.0f;
      const float down = 0.5f * depth * (1.0f - std::cos(2.0f * 3.14159265f * float(f) / 25.0f));
      sounds.push_back({first + f, first + f, 36, -6.0f - down});
    }
  };
  std::vector<Sound> sounds;
  swinging(0, 150, sounds);
  swinging(156, 100, sounds);
  const std::vector<float> levels = levels_of(256, sounds);
  const std::vector<DraftNote> notes = draft(levels);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].first_frame, 0);
  EXPECT_GE(notes[0].last_frame, 148);
  EXPECT_NEAR(notes[1].first_frame, 156, 2);
  EXPECT_GE(notes[1].last_frame, 254);
  DraftSettings unbridged;
  unbridged.rest_bridge.max_gap_frames = 0;
  EXPECT_GE(draft(levels, unbridged).size(), 5u) << "the path rests in the deep troughs";
}

TEST(MelodyDraft, ASynthesisersNullsAsDeepAsARepeatsDipAreNoNewNotes) {
  // A synthesiser's held notes, each falling twice into a trough and back over 10 frames, at other
  // times into each note: once by 18 dB, under the silence's margin (the path rests there), and
  // once by 11 dB, as deep as a repeated note's dip, over a steady level (so the recording's swing
  // is small). Then the last note is played again after a gap of 3 frames where it stops.
  struct Held {
    int first, last, column, trough_at, null_at;
  };
  const Held helds[] = {{0, 59, 36, 40, 15},
                        {64, 123, 38, 12, 30},
                        {128, 187, 40, 45, 20},
                        {192, 251, 41, 15, 40},
                        {255, 314, 41, 45, 25}};
  auto dip = [](int into, float depth) {
    return std::abs(into) < 5 ? 0.5f * depth * (1.0f + std::cos(2.0f * 3.14159265f * float(into) / 10.0f)) : 0.0f;
  };
  std::vector<Sound> sounds;
  for (const Held& held : helds) {
    for (int f = held.first; f <= held.last; ++f) {
      const int into = f - held.first;
      sounds.push_back({f, f, held.column, -6.0f - dip(into - held.trough_at, 18.0f) - dip(into - held.null_at, 11.0f)});
    }
  }
  const std::vector<float> levels = levels_of(320, sounds);
  const std::vector<DraftNote> notes = draft(levels);
  ASSERT_EQ(notes.size(), std::size(helds));
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].column, helds[i].column) << i;
    EXPECT_NEAR(notes[i].first_frame, helds[i].first, 2) << i;
    EXPECT_NEAR(notes[i].last_frame, helds[i].last, 2) << i;
  }
  DraftSettings every_null;
  every_null.held_split_share = 0.0f;
  EXPECT_EQ(draft(levels, every_null).size(), 2 * std::size(helds)) << "each null alone looks like a repeat";
  DraftSettings unbridged;
  unbridged.rest_bridge.max_gap_frames = 0;
  EXPECT_GE(draft(levels, unbridged).size(), 3 * std::size(helds)) << "the path rests in the troughs";
}

TEST(MelodyDraft, TheAccompanimentHeardAsTheLeadStopsIsNoNote) {
  // A lead's note (C♯5) over a chord note a ninth below (B3: none of its harmonics falls on the
  // lead's row), 8 dB weaker, that goes on 14 frames after the lead stops; then a rest, and the
  // lead again.
  const std::vector<Sound> sounds{{0, 59, 40, -6.0f}, {0, 73, 26, -14.0f}, {110, 169, 40, -6.0f}};
  const std::vector<float> levels = levels_of(180, sounds);
  const std::vector<DraftNote> notes = draft(levels);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].column, 40);
  EXPECT_NEAR(notes[0].last_frame, 59, 2);
  EXPECT_EQ(notes[1].column, 40);
  EXPECT_NEAR(notes[1].first_frame, 110, 2);
  DraftSettings every_piece;
  every_piece.rest_tail.max_frames = 0;
  const std::vector<DraftNote> all = draft(levels, every_piece);
  ASSERT_EQ(all.size(), 3u) << "the path goes on to the chord note";
  EXPECT_EQ(all[1].column, 26);
}

TEST(MelodyDraft, AnEnsemblesRepeatedNoteSplitsWhereTheVoicesBelowStopWithIt) {
  // A bowed lead whose level swings 5 dB as it is held (so a dip must reach some 12 dB to split it
  // on its own), playing A at column 50 twice with a 4-frame gap whose level falls only 12 dB,
  // then two more notes; a voice three semitones below plays under the repeated A. A steady lead
  // (a brass quintet's trumpet) has a gap too short to fall more than 6 dB.
  struct Case {
    const char* what;
    float swing_db;  // the lead's level swing, top to bottom
    float gap_db;    // the lead's level in its gap
    bool voice_below;
    float voice_db;
    bool voice_stops;  // the voice below has its gap at the lead's; otherwise it falls 3 dB there
    std::size_t a_notes;
  };
  const Case cases[] = {
      {"the voice below stops with the lead", 5.2f, -22.0f, true, -16.0f, true, 2},
      {"the voice below holds on", 5.2f, -22.0f, true, -16.0f, false, 1},
      {"the voice below stops, but is far too weak to be another voice", 5.2f, -22.0f, true, -40.0f, true, 1},
      {"no voice below", 5.2f, -22.0f, false, 0.0f, false, 1},
      {"a steady lead's short gap, the voice below stopping with it", 0.0f, -16.0f, true, -16.0f, true, 2},
      {"a steady lead's short gap, no voice below", 0.0f, -16.0f, false, 0.0f, false, 1},
  };
  for (const Case& c : cases) {
    std::vector<Sound> sounds;
    auto lead = [&](int first, int last, int column) {
      for (int f = first; f <= last; ++f) {
        const float down = c.swing_db / 2.0f * (1.0f - std::cos(2.0f * 3.14159265f * float(f) / 10.0f));
        sounds.push_back({f, f, column, -10.0f - down});
      }
    };
    lead(0, 59, 50);
    sounds.push_back({60, 63, 50, c.gap_db});
    lead(64, 119, 50);
    lead(120, 179, 53);
    lead(180, 239, 48);
    if (c.voice_below) {
      if (c.voice_stops) {
        sounds.push_back({0, 59, 47, c.voice_db});
        sounds.push_back({64, 119, 47, c.voice_db});
      } else {
        sounds.push_back({0, 59, 47, c.voice_db});
        sounds.push_back({60, 63, 47, c.voice_db - 3.0f});
        sounds.push_back({64, 119, 47, c.voice_db});
      }
    }
    const std::vector<DraftNote> notes = draft(levels_of(240, sounds));
    const auto a_notes = std::count_if(notes.begin(), notes.end(), [](const DraftNote& n) { return n.column == 50; });
    EXPECT_EQ(std::size_t(a_notes), c.a_notes) << c.what;
    EXPECT_EQ(notes.size(), c.a_notes + 2) << c.what;
    if (c.a_notes == 2 && notes.size() >= 2) {
      EXPECT_EQ(notes[0].first_frame, 0) << c.what;
      EXPECT_NEAR(notes[1].first_frame, 63, 2) << c.what;
      DraftSettings level_alone;
      level_alone.ensemble_dip_share = 0.0f;
      EXPECT_EQ(draft(levels_of(240, sounds), level_alone).size(), 3u) << c.what;
    }
  }
}

TEST(MelodyDraft, ANotePlayedAgainWithoutAGapIsSplitAtItsClick) {
  struct Case {
    const char* what;
    std::vector<int> click_columns;  // rows sounding for one frame at frame 40
    float own_dip_db;                // how far the note itself falls at frames 39-40
    std::size_t notes;
  };
  const Case cases[] = {
      {"both neighbours, the note stopping for an instant: a new attack", {35, 37}, 3.0f, 2},
      {"both neighbours over a steady note: a drum hit", {35, 37}, 0.0f, 1},
      {"one side only: vibrato", {37}, 3.0f, 1},
      {"nothing", {}, 0.0f, 1},
  };
  for (const Case& c : cases) {
    std::vector<Sound> sounds{{0, 38, 36, -10.0f}, {39, 40, 36, -10.0f - c.own_dip_db}, {41, 79, 36, -10.0f}};
    for (int column : c.click_columns) sounds.push_back({40, 40, column, -18.0f});
    const std::vector<DraftNote> notes = draft(levels_of(80, sounds));
    ASSERT_EQ(notes.size(), c.notes) << c.what;
    if (c.notes == 2) {
      EXPECT_EQ(notes[0].first_frame, 0);
      EXPECT_NEAR(notes[1].first_frame, 40, 1);
      EXPECT_EQ(notes[1].last_frame, 79);
      DraftSettings no_clicks;
      no_clicks.click_rise_db = 0.0f;
      EXPECT_EQ(draft(levels_of(80, sounds), no_clicks).size(), 1u) << c.what;
    }
  }
}

TEST(MelodyDraft, KeepsToItsPitchRange) {
  // A loud A4 and a softer E4 below it: the range below A4 drafts the E4.
  const std::vector<Sound> sounds{{0, 59, 36, -10.0f}, {0, 59, 31, -20.0f}};
  ASSERT_EQ(draft(levels_of(60, sounds)).size(), 1u);
  EXPECT_EQ(draft(levels_of(60, sounds))[0].column, 36);
  DraftSettings below;
  below.highest_column = 35;
  const std::vector<DraftNote> notes = draft(levels_of(60, sounds), below);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].column, 31);
  below.lowest_column = 33;  // nothing sounds within 33..35
  EXPECT_TRUE(draft(levels_of(60, sounds), below).empty());
}

TEST(MelodyDraft, TheTopVoiceIsNotLostToAVoiceDoublingItAnOctaveBelow) {
  // A line of eight notes of 20 frames each. Where a lower voice doubles it an octave below, that
  // voice collects the line's energy through its 2nd and 4th harmonics and outscores it (a twelfth
  // below, through its 3rd and 6th); an organ's octave stop sounds above every key alike, also
  // above a key an octave below the rest.
  const std::vector<int> line{36, 38, 40, 41, 40, 38, 36, 38};
  struct Case {
    const char* what;
    std::vector<int> played;    // the line's notes as struck
    std::vector<int> doubled;   // of these, the ones a second sound doubles
    int doubling;               // the second sound's interval from the note, in semitones
    float doubling_db;          // and its level (the line's notes at −10 dB)
    std::vector<int> expected;  // the notes drafted
    std::vector<Sound> others = {};
  };
  const std::vector<Case> cases{
      {"a lower voice an octave below two notes", line, {2, 3}, -12, -12.0f, line},
      {"a lower voice a twelfth below one note", line, {3}, -19, -10.0f, line},
      {"a lower voice held an octave below one note and a twelfth below the next",
       {36, 38, 40, 47, 40, 38, 36, 38},
       {},
       0,
       0.0f,
       {36, 38, 40, 47, 40, 38, 36, 38},
       {{40, 79, 28, -10.0f}}},
      {"an octave stop on every key, one key an octave below",
       {36, 38, 40, 28, 40, 38, 36, 38},
       {0, 1, 2, 3, 4, 5, 6, 7},
       12,
       -13.0f,
       {36, 38, 40, 28, 40, 38, 36, 38}},
  };
  for (const Case& c : cases) {
    std::vector<Sound> sounds;
    for (std::size_t i = 0; i < c.played.size(); ++i) {
      const int first = int(i) * 20;
      sounds.push_back({first, first + 19, c.played[i], -10.0f});
      if (std::find(c.doubled.begin(), c.doubled.end(), int(i)) != c.doubled.end())
        sounds.push_back({first, first + 19, c.played[i] + c.doubling, c.doubling_db});
    }
    sounds.insert(sounds.end(), c.others.begin(), c.others.end());
    const std::vector<DraftNote> notes = draft(levels_of(int(c.played.size()) * 20, sounds));
    std::vector<int> columns;
    for (const DraftNote& note : notes) columns.push_back(note.column);
    EXPECT_EQ(columns, c.expected) << c.what;
  }
}

TEST(MelodyDraft, AnUpperVoiceThatWinsByLittleOverAWholeNoteTakesItOver) {
  // A line E4, then D5 over a louder inner voice F#4 (the upper voice 8 semitones above it, a
  // little softer, so that only the top voice's preference lifts it above the inner voice, by too
  // little frame by frame to pay two changes of note), then E4 again.
  const std::vector<Sound> sounds{
      {0, 29, 40, -10.0f}, {30, 59, 42, -10.0f}, {30, 59, 50, -12.5f}, {60, 89, 40, -10.0f}};
  const std::vector<int> expected{40, 50, 40};
  DraftSettings without;
  without.top_run.max_above = 0;
  without.upper_voice.max_above = 0;
  for (const bool whole_run : {true, false}) {
    const std::vector<DraftNote> notes = draft(levels_of(90, sounds), whole_run ? DraftSettings{} : without);
    std::vector<int> columns;
    for (const DraftNote& note : notes) columns.push_back(note.column);
    if (whole_run)
      EXPECT_EQ(columns, expected);
    else
      EXPECT_NE(columns, expected) << "the fixture no longer needs the whole run's judgement";
  }
}

TEST(MelodyDraft, ATuneWhoseOwnRowIsWeakIsNotLostToALouderLowerVoice) {
  // A line of three notes whose middle note sounds over a lower voice that outscores it a little
  // over the whole note. Where the middle note shows harmonics of its own, it is the tune; where it
  // is only the lower sound's own partials, the lower sound is; and a row above the tune louder
  // than the tune's own that still scores under it is a lower voice's partial, not the tune.
  const std::vector<float> reed{0, -20, 9, -20, 0, -20, 0, -20};  // a strong 3rd harmonic
  // A low note whose 5th harmonic is nearly as loud as it, its 10th and 15th falling away.
  const std::vector<float> strong_fifth{0, -30, -30, -30, -3, -30, -30, -30, -30, -9, -30, -30, -30, -30, -15, -30};
  const std::vector<float> saxophone{0, 2, -3.5f, -4.5f, -6, 2, -6, -8, 2, -10, -12, -2, -14, -16, -6, -18};
  struct Case {
    const char* what;
    int outer;                  // the column of the first and last notes
    std::vector<Sound> middle;  // the sounds of frames 30..59
    int expected;               // the column drafted there
    bool needs_rule;            // whether the draft without the rule drafts another column there
  };
  const std::vector<Case> cases{
      // The tune D#6 sounds its fundamental no louder than its octave, 8 dB under an inner voice
      // a fifth below (a plain sound).
      {"a weak tune a fifth over a louder inner voice",
       45,
       {{30, 59, 40, -8.0f, {0, -10, -20, -30, -40, -50}}, {30, 59, 47, -16.0f, {0, 0, -4, -10, -16, -22}}},
       47,
       true},
      // The tune lies where the lower voice's 5th harmonic falls, its own row under its octave and
      // twelfth, which the lower voice's 10th and 15th harmonics would not be.
      {"a weak tune on a lower voice's 5th harmonic",
       50,
       {{30, 59, 24, -8.0f}, {30, 59, 52, -15.0f, {0, 6, 4, 0, -4, -8}}},
       52,
       true},
      {"a reed note whose 3rd harmonic is strong", 45, {{30, 59, 40, -10.0f, reed}}, 40, false},
      {"a low note whose 5th harmonic is strong", 26, {{30, 59, 24, -10.0f, strong_fifth}}, 24, false},
      // A saxophone's low note: its 6th, 9th, 12th and 15th harmonics, the rows of its twelfth's own
      // harmonics, sound over its 3rd, so that the twelfth's own harmonic rows sound over its row.
      {"a saxophone's low note whose 6th to 15th harmonics are strong",
       26,
       {{30, 59, 24, -10.0f, saxophone}},
       24,
       false},
      // The tune A#4 over a G3 whose 3rd harmonic D5 sounds 2 dB over the tune's own row: D5
      // scores a little under the tune, with little of its own beyond that one row.
      {"a tune under a lower voice's loud 3rd harmonic",
       35,
       {{30, 59, 37, -12.0f, {0, -3, -6, -9, -12, -15}}, {30, 59, 22, -16.0f, {0, -20, 6, -20, -20, -20}}},
       37,
       false},
  };
  DraftSettings without;
  without.upper_voice.max_above = 0;
  for (const Case& c : cases) {
    std::vector<Sound> sounds{{0, 29, c.outer, -10.0f}, {60, 89, c.outer, -10.0f}};
    sounds.insert(sounds.end(), c.middle.begin(), c.middle.end());
    const std::vector<float> levels = levels_of(90, sounds);
    for (const bool with_rule : {true, false}) {
      std::vector<int> columns;
      for (const DraftNote& note : draft(levels, with_rule ? DraftSettings{} : without)) columns.push_back(note.column);
      const std::vector<int> expected{c.outer, c.expected, c.outer};
      if (with_rule) {
        EXPECT_EQ(columns, expected) << c.what;
      } else if (c.needs_rule) {
        EXPECT_NE(columns, expected) << c.what << ": the fixture no longer needs the rule";
      }
    }
  }
}

TEST(MelodyDraft, ALeadsRestOverALoudAccompanimentStaysARest) {
  // A lead of two notes with a rest of 20 frames between them, over a chord note that sounds all
  // along. Soft, the chord note never scores; about 10 dB under the lead, in the rest it comes
  // within the fixed silence margin, yet it is no louder there than under the lead; as loud as a
  // second voice (a duet), it is a voice of its own and the fixed margin stays.
  struct Case {
    const char* what;
    float accompaniment_db;
    std::vector<DraftNote> expected;
  };
  const std::vector<Case> cases{
      {"a soft accompaniment", -28.0f, {{0, 39, 40}, {60, 99, 47}}},
      {"a loud accompaniment", -20.0f, {{0, 39, 40}, {60, 99, 47}}},
      {"a second voice as loud as a duet's", -14.0f, {{0, 39, 40}, {40, 59, 26}, {60, 99, 47}}},
  };
  for (const Case& c : cases) {
    const std::vector<Sound> sounds{{0, 39, 40, -10.0f}, {60, 99, 47, -10.0f}, {0, 99, 26, c.accompaniment_db}};
    const std::vector<DraftNote> notes = draft(levels_of(100, sounds));
    ASSERT_EQ(notes.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].column, c.expected[i].column) << c.what << ", note " << i;
      EXPECT_NEAR(notes[i].first_frame, c.expected[i].first_frame, 2) << c.what << ", note " << i;
      EXPECT_NEAR(notes[i].last_frame, c.expected[i].last_frame, 2) << c.what << ", note " << i;
    }
  }
}

TEST(MelodyDraft, TheVoiceBelowFollowsTheSecondVoiceWhereTheTopOneSounds) {
  // A loud A4 over a softer second voice, E4 then F4, over a loud bass an octave and more below;
  // the bass goes on alone after frame 59, the top voice there, with nothing below it.
  const std::vector<Sound> sounds{
      {0, 59, 36, -10.0f}, {0, 29, 31, -18.0f}, {30, 59, 32, -18.0f}, {0, 79, 17, -12.0f}};
  DraftSettings below;
  below.voice = DraftVoice::Below;
  const std::vector<DraftNote> notes = draft(levels_of(80, sounds), below);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].column, 31);
  EXPECT_NEAR(notes[0].first_frame, 0, 1);
  EXPECT_EQ(notes[1].column, 32);
  EXPECT_NEAR(notes[1].first_frame, 30, 1);
  EXPECT_NEAR(notes[1].last_frame, 59, 1) << "nothing below the bass alone";
  const std::vector<DraftNote> top = draft(levels_of(80, sounds));
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top[0].column, 36) << "the top voice by default";
}

TEST(MelodyDraft, UsesNoRowBelowItsLowestUsefulColumn) {
  struct Case {
    int lowest_column, highest_column;
    float penalty;
    int useful;
  };
  const Case cases[] = {
      {FirstNoteColumn, LastNoteColumn, 2.0f, 16},  // 12 dB of silence is 6 semitones of penalty below G3
      {FirstNoteColumn, LastNoteColumn, 4.0f, 19},
      {FirstNoteColumn, LastNoteColumn, 0.0f, FirstNoteColumn},  // no penalty: every row
      {5, 20, 2.0f, 5},                                          // a range reaching lower keeps its own
      {30, 50, 2.0f, 16},
  };
  for (const Case& c : cases) {
    DraftSettings settings;
    settings.lowest_column = c.lowest_column;
    settings.highest_column = c.highest_column;
    settings.low_note_penalty = c.penalty;
    EXPECT_EQ(lowest_useful_column(settings), c.useful) << c.lowest_column << ".." << c.highest_column;
  }
  // The rows below it at the floor: the same draft, bass and all.
  const std::vector<float> levels = levels_of(100, lead_over_chords());
  std::vector<float> upper = levels;
  for (int f = 0; f < 100; ++f)
    std::fill_n(upper.begin() + std::ptrdiff_t(f) * ColumnCount + FirstNoteColumn,
                lowest_useful_column({}) - FirstNoteColumn, -60.0f);
  const std::vector<DraftNote> whole = draft(levels);
  const std::vector<DraftNote> drafted = draft(upper);
  ASSERT_EQ(drafted.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(drafted[i].column, whole[i].column) << i;
    EXPECT_EQ(drafted[i].first_frame, whole[i].first_frame) << i;
    EXPECT_EQ(drafted[i].last_frame, whole[i].last_frame) << i;
  }
}

TEST(MelodyDraft, MovesALateChangeOfNoteBackToTheNewNotesRise) {
  // The old note dies away slowly while the new one swells in from frame 30 (a slow attack): the
  // path changes only once the new note is clearly the stronger, the onset is where it rose.
  std::vector<Sound> sounds{{0, 29, 36, -10.0f}};
  for (int f = 30; f < 60; ++f) sounds.push_back({f, f, 36, -10.0f - 2.0f * float(f - 29)});
  for (int f = 30; f < 80; ++f) sounds.push_back({f, f, 41, std::min(-10.0f, -31.0f + 3.0f * float(f - 30))});
  const std::vector<float> levels = levels_of(80, sounds);
  std::vector<DraftNote> notes = draft(levels);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].column, 41);
  EXPECT_NEAR(notes[1].first_frame, 31, 2);
  EXPECT_EQ(notes[0].last_frame, notes[1].first_frame - 1);

  DraftSettings unrefined;
  unrefined.onset_search_frames = 0;
  unrefined.onset_after_foot = 0;
  notes = draft(levels, unrefined);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_GE(notes[1].first_frame, 34) << "the path alone changes late, which the refinement corrects";
}

TEST(MelodyDraft, ASuddenLowNoteStartsInTheMiddleOfTheWindowThatFirstReachesIt) {
  // C4 struck at frame 40 out of silence, as its centred window of 36 periods (6.9 frames) sees it:
  // the share of the window the note fills grows from frame 36.6 to 43.4. In dB the level leaps as
  // the note enters the window and then rises ever more slowly, so its steepest rise lies near the
  // foot, three frames early.
  constexpr int C4 = 60 - 33;
  const double window_frames = 36.0 / nominal_frequency_of_column(C4) * 1000.0 / FrameMs;
  std::vector<Sound> sounds;
  for (int f = 36; f < 90; ++f) {
    const double filled = std::clamp((f - (40.0 - window_frames / 2)) / window_frames, 0.0, 1.0);
    if (filled > 0.0) sounds.push_back({f, f, C4, -6.0f + 20.0f * float(std::log10(filled))});
  }
  const std::vector<float> levels = levels_of(100, sounds);
  std::vector<DraftNote> notes = draft(levels);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].column, C4);
  EXPECT_NEAR(notes[0].first_frame, 40, 1);

  DraftSettings steepest_only;
  steepest_only.sudden_attack_db = 0.0f;
  notes = draft(levels, steepest_only);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_LE(notes[0].first_frame, 37) << "the steepest rise alone puts the onset early";
}

// A choir's note: its level `shape(f)` in dB, flickering from frame to frame (2.5 dB up, 2.5 dB
// down, as it was).
template <typename Shape>
void add_flickering(std::vector<Sound>& sounds, int first, int last, int column, Shape shape) {
  constexpr float Flicker[] = {2.5f, -2.5f, 0.0f};
  for (int f = first; f <= last; ++f) sounds.push_back({f, f, column, shape(f) + Flicker[f % 3]});
}

// The level, in dB, of two sounds on one row (a note dying away, the next swelling in).
float mixed_db(float a_db, float b_db) {
  return 20.0f * std::log10(std::pow(10.0f, a_db / 20.0f) + std::pow(10.0f, b_db / 20.0f));
}

TEST(MelodyDraft, AChoirsRepeatedNoteIsSplitWhereItsSlowReleaseDips) {
  // A4 sung twice: the first note dies away 1 dB a frame from frame 60, the second swells in from
  // frame 64, 4 dB a frame; both flicker and swing slowly by `swing_db` either way (lowest at frame
  // 68). The dip between them is 8.5 dB, less than 3.5 times the recording's swing.
  struct Case {
    const char* what;
    float swing_db;
    std::size_t notes;
  };
  const Case cases[] = {
      {"a choir's notes, which swing little", 2.0f, 2},
      {"notes that flicker and swing more, as a synthesiser's beating does", 3.2f, 1},
  };
  for (const Case& c : cases) {
    std::vector<Sound> sounds;
    add_flickering(sounds, 0, 119, 36, [&](int f) {
      const float old_note = f < 60 ? -10.0f : -10.0f - float(f - 60);
      const float new_note = f < 64 ? -80.0f : std::min(-10.0f, -40.0f + 4.0f * float(f - 64));
      return mixed_db(old_note, new_note) - c.swing_db * std::cos(2.0f * 3.14159265f * float(f - 68) / 30.0f);
    });
    const std::vector<float> levels = levels_of(120, sounds);
    const std::vector<DraftNote> notes = draft(levels);
    ASSERT_EQ(notes.size(), c.notes) << c.what;
    EXPECT_EQ(notes[0].first_frame, 0) << c.what;
    EXPECT_EQ(notes.back().last_frame, 119) << c.what;
    if (c.notes == 2) {
      EXPECT_EQ(notes[1].column, 36);
      EXPECT_NEAR(notes[1].first_frame, 64, 2) << "the second note starts where it begins to swell";
      DraftSettings swing_alone;
      swing_alone.choir_dip_db = 0.0f;
      EXPECT_EQ(draft(levels, swing_alone).size(), 1u) << "the recording's swing alone keeps the two together";
    }
  }
}

TEST(MelodyDraft, AChoirWhoseHeldNotesAllDipAsDeepIsNotSplitAtEachDip) {
  // Eight held notes of a choir, a step apart, each 60 frames, flickering and swinging slowly by
  // 2 dB either way. In `dipping` of them the level sinks for a dozen frames, by 10 dB at the
  // lowest, and comes back (a sample whose pitch wavers in its loop): smoothed, a dip deeper than
  // a choir's repeated note needs, less than 3.5 times the recording's swing. One such dip among
  // eight notes may be a note sung again; when every note dips so, the dips are the sound's own.
  struct Case {
    const char* what;
    int dipping;
    std::size_t notes;
  };
  const Case cases[] = {
      {"one note dips: it is split as a note sung again", 1, 9},
      {"two notes of eight dip: both are split", 2, 10},
      {"every note dips: none is split", 8, 8},
  };
  constexpr int Columns[] = {36, 38, 40, 41, 43, 41, 40, 38};
  for (const Case& c : cases) {
    std::vector<Sound> sounds;
    for (int i = 0; i < 8; ++i) {
      const int first = 60 * i;
      const bool dips = i < c.dipping;
      add_flickering(sounds, first, first + 59, Columns[i], [&](int f) {
        const int from_middle = std::abs(f - first - 15);
        const float dip = dips && from_middle < 6 ? 10.0f * (1.0f - float(from_middle) / 6.0f) : 0.0f;
        return -10.0f - dip - 2.0f * std::cos(2.0f * 3.14159265f * float(f - first) / 30.0f);
      });
    }
    const std::vector<DraftNote> notes = draft(levels_of(480, sounds));
    EXPECT_EQ(notes.size(), c.notes) << c.what;
  }
}

TEST(MelodyDraft, AChoirsNoteStartsAtTheFirstStepOfItsSwell) {
  // A choir's D5 after its A4: from frame 40 it swells to −22 dB, then from frame 48 to −10 dB, the
  // steeper step. The note began with the first step; but a rise that falls back again (another
  // voice's, or a flicker) is no step of the note's swell.
  struct Case {
    const char* what;
    bool falls_back;  // the first step dies away again before the second
    int earliest, latest;  // where the note is drafted to start
  };
  const Case cases[] = {
      {"a swell in two steps", false, 40, 43},
      {"a rise from frame 50 that falls back, then the swell from frame 55", true, 54, 57},
  };
  for (const Case& c : cases) {
    std::vector<Sound> sounds;
    const int end = c.falls_back ? 52 : 40;  // where the A4 begins to die away
    add_flickering(sounds, 0, end + 15, 36, [&](int f) { return f < end ? -10.0f : -10.0f - 2.0f * float(f - end); });
    add_flickering(sounds, 40, 99, 41, [&](int f) {
      if (c.falls_back) {
        if (f < 50) return -60.0f;
        if (f < 53) return -32.0f + 6.0f * float(f - 50);  // up to −20 dB at frame 52
        if (f < 55) return -20.0f - 6.0f * float(f - 52);  // and down again
        return std::min(-10.0f, -32.0f + 6.0f * float(f - 54));
      }
      if (f < 44) return -40.0f + 4.5f * float(f - 40);
      if (f < 48) return -22.0f;
      return std::min(-10.0f, -22.0f + 6.0f * float(f - 47));
    });
    const std::vector<float> levels = levels_of(100, sounds);
    std::vector<DraftNote> notes = draft(levels);
    ASSERT_EQ(notes.size(), 2u) << c.what;
    EXPECT_EQ(notes[1].column, 41) << c.what;
    EXPECT_GE(notes[1].first_frame, c.earliest) << c.what;
    EXPECT_LE(notes[1].first_frame, c.latest) << c.what;
    if (!c.falls_back) {
      DraftSettings steepest;
      steepest.choir_rise_share = 0.0f;
      notes = draft(levels, steepest);
      ASSERT_EQ(notes.size(), 2u);
      EXPECT_GE(notes[1].first_frame, 45) << "the steepest rise is the second step";
    }
  }
}

TEST(MelodyDraft, AChoirsNoteDoesNotStartAtARiseThatFallsBack) {
  // A choir's A4 dies away from frame 48 and its D5 swells from frame 53, 2.5 dB a frame, so the
  // path reaches the D5 some frames later. Before, at frames 46-47, the D5's rows rise steeply to
  // −14 dB, more steeply than the swell, and stay there for three frames: another voice's attack
  // leaking into them. Where that level falls back before the swell, the rise is no onset of the
  // D5; where it holds, it is.
  struct Case {
    const char* what;
    bool falls_back;
    int earliest, latest;  // where the D5 is drafted to start
  };
  const Case cases[] = {
      {"a steep rise that falls back, then the swell from frame 53", true, 51, 56},
      {"a steep rise whose level holds, then the swell", false, 44, 47},
  };
  for (const Case& c : cases) {
    std::vector<Sound> sounds;
    add_flickering(sounds, 0, 63, 36, [](int f) { return f < 48 ? -10.0f : -10.0f - 2.0f * float(f - 48); });
    add_flickering(sounds, 44, 99, 41, [&](int f) {
      if (f < 46) return -60.0f;
      if (f < 48) return -50.0f + 18.0f * float(f - 46);  // −32 dB, then −14 dB from frame 48
      if (f < 51) return -14.0f;
      const float before_swell = c.falls_back ? -30.0f : -14.0f;
      if (f < 53) return before_swell;
      return std::min(-10.0f, before_swell + 2.5f * float(f - 52));
    });
    const std::vector<float> levels = levels_of(100, sounds);
    std::vector<DraftNote> notes = draft(levels);
    ASSERT_EQ(notes.size(), 2u) << c.what;
    EXPECT_EQ(notes[1].column, 41) << c.what;
    EXPECT_GE(notes[1].first_frame, c.earliest) << c.what;
    EXPECT_LE(notes[1].first_frame, c.latest) << c.what;
  }
}

TEST(MelodyDraft, InAChoirTheUpperVoiceAnOctaveAboveIsTheTune) {
  // Two voices an octave apart, as loud: the lower collects the upper's energy through its own
  // harmonics and scores best. A steady instrument's note an octave above the best is more often
  // its own 2nd harmonic, so it stays the lower; in a choir (its level flickering) the upper voice,
  // whose own row is at least as loud as the lower's, is the tune.
  struct Case {
    const char* what;
    bool flickering;
    bool upper_voices;
    int column;
  };
  const Case cases[] = {
      {"a choir", true, true, 48},
      {"a choir, the top voice's preference closed to the octave", true, false, 36},
      {"steady voices", false, true, 36},
  };
  for (const Case& c : cases) {
    std::vector<Sound> sounds;
    for (const int column : {36, 48}) {
      if (c.flickering) {
        add_flickering(sounds, 0, 99, column, [](int) { return -10.0f; });
      } else {
        sounds.push_back({0, 99, column, -10.0f});
      }
    }
    DraftSettings settings;
    settings.choir_upper_voices = c.upper_voices;
    const std::vector<DraftNote> notes = draft(levels_of(100, sounds), settings);
    ASSERT_EQ(notes.size(), 1u) << c.what;
    EXPECT_EQ(notes[0].column, c.column) << c.what;
  }
}

TEST(MelodyDraft, AChoirsOtherVoiceHeardForAMomentIsNoNote) {
  // A choir's top voice holds E5 over frames 0-99, or sings A4 to frame 49 and D5 from frame 56;
  // another voice flares up for a few frames, 6 dB over it (a quicker attack, a new chord tone
  // under the held note), and the path visits it. In a choir that visit is no sung note; a step
  // of the tune (a semitone or two under the held note) is, and so is a steady instrument's note.
  struct Case {
    const char* what;
    bool choir;
    bool held;        // E5 held throughout; otherwise A4 then D5 with a gap of 6 frames
    int below;        // how far the other voice lies under the top voice's note
    int first, last;  // the other voice's frames
    std::vector<int> columns;  // the notes drafted
  };
  const Case cases[] = {
      {"a lower voice under a held note", true, true, 4, 40, 53, {43}},
      {"a lower voice under a held note, a steady instrument", false, true, 4, 40, 53, {43, 39, 43}},
      {"a step of the tune under a held note", true, true, 2, 40, 53, {43, 41, 43}},
      {"a lower voice between two notes", true, false, 4, 48, 55, {36, 41}},
      {"a lower voice between two notes, a steady instrument", false, false, 4, 48, 55, {36, 32, 41}},
  };
  for (const Case& c : cases) {
    std::vector<Sound> sounds;
    auto add = [&](int first, int last, int column, float level_db) {
      if (c.choir) {
        add_flickering(sounds, first, last, column, [&](int) { return level_db; });
      } else {
        sounds.push_back({first, last, column, level_db});
      }
    };
    const int top = c.held ? 43 : 36;
    if (c.held) {
      add(0, 99, 43, -10.0f);
    } else {
      add(0, 49, 36, -10.0f);
      add(56, 99, 41, -10.0f);
    }
    add(c.first, c.last, top - c.below, -4.0f);
    const std::vector<DraftNote> notes = draft(levels_of(100, sounds));
    std::vector<int> columns;
    for (const DraftNote& note : notes) columns.push_back(note.column);
    EXPECT_EQ(columns, c.columns) << c.what;
    if (columns == c.columns && columns.size() == 1) {
      EXPECT_EQ(notes[0].first_frame, 0) << c.what;
      EXPECT_EQ(notes[0].last_frame, 99) << c.what;
    }
    if (columns == c.columns && !c.held && c.choir) {
      EXPECT_NEAR(notes[1].first_frame, 56, 2) << c.what;
    }
  }
}

TEST(MelodyDraft, NotesAreOrderedApartAndTwoOfOneRowNeverTouch) {
  // A lively line: many repeated notes with short breaks (which would otherwise join).
  std::vector<Sound> sounds;
  const int columns[] = {36, 36, 38, 38, 38, 40, 36, 36, 43, 43};
  int frame = 0;
  for (int i = 0; i < 30; ++i) {
    const int length = 6 + (i * 7) % 9;
    sounds.push_back({frame, frame + length - 1, columns[i % 10], -10.0f});
    frame += length + 3;  // three frames between notes at a level 12 dB down
    sounds.push_back({frame - 3, frame - 1, columns[i % 10], -22.0f});
  }
  const std::vector<DraftNote> notes = draft(levels_of(frame, sounds));
  ASSERT_GE(notes.size(), 20u);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_LE(notes[i].first_frame, notes[i].last_frame);
    EXPECT_GE(notes[i].last_frame - notes[i].first_frame + 1, DraftSettings{}.min_note_frames);
    EXPECT_GE(notes[i].column, FirstNoteColumn);
    EXPECT_LE(notes[i].column, LastNoteColumn);
    if (i == 0) continue;
    EXPECT_GT(notes[i].first_frame, notes[i - 1].last_frame) << "note " << i << " overlaps the one before";
    if (notes[i].column == notes[i - 1].column) {
      EXPECT_GE(notes[i].first_frame, notes[i - 1].last_frame + 2)
          << "notes " << i - 1 << " and " << i << " touch";
    }
  }
}

TEST(MelodyDraft, NothingFromSilenceNoiseOrNoFrames) {
  EXPECT_TRUE(draft(levels_of(50, {})).empty());
  // Noise: every row within a few dB of the others, changing from frame to frame.
  std::vector<float> noise = levels_of(50, {});
  for (std::size_t i = 0; i < noise.size(); ++i) {
    if (i % ColumnCount >= std::size_t(FirstNoteColumn)) noise[i] = -30.0f - float((i * 7919) % 8);
  }
  EXPECT_TRUE(draft(noise).empty());
  EXPECT_TRUE(draft_melody(nullptr, ColumnCount, 0).empty());
}

}  // namespace
}  // namespace sonarod::viewer
