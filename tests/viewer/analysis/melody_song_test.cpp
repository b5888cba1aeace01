// The melody draft on two short songs of the measured kind, rendered here with FluidSynth: a lead
// over piano chords and bass, one dry, one with reverb. A regression guard for the note F-measure
// (bench/melody_draft_score measures the full set); the floors lie just under what the draft
// reaches.
#include <gtest/gtest.h>

#include <memory>

#include "platform/media/fluid_synth_out.h"
#include "tests/support/scratch_folder.h"
#include "tools/note_score.h"
#include "tools/song_render.h"
#include "tools/test_song.h"
#include "tools/wav_image.h"
#include "viewer/editing/melody_marks.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/opening/open_recording.h"

namespace sonarod::viewer {
namespace {

TEST(MelodySongs, TheDraftFindsTheLeadsNotes) {
  struct Case {
    tools::SongRecipe recipe;
    double floor;  // the least F-measure accepted
  };
  const std::vector<Case> cases{
      {tools::clean_recipe("flute-120", 73, 120, false, 9, 31, 67, 88), 0.96},       // reached: 1.0 (18 of 18)
      {tools::clean_recipe("violin-100-reverb", 40, 100, true, 9, 32, 60, 84), 0.90},  // reached: 0.917 (11 of 11, 13 drafted)
  };
  const std::string soundfont = platform::find_soundfont();
  ASSERT_FALSE(soundfont.empty()) << "a General MIDI SoundFont (scripts/install-deps installs one)";
  test_support::ScratchFolder folder;
  const auto session = std::make_unique<Session>();
  for (const Case& c : cases) {
    const tools::TestSong song = tools::compose_song(c.recipe);
    ASSERT_GE(song.melody.size(), 10u) << c.recipe.name;
    const auto samples = tools::render_midi(song.midi_file, soundfont);
    ASSERT_TRUE(samples.has_value()) << c.recipe.name;
    const std::string path = folder.file(c.recipe.name + ".wav");
    ASSERT_TRUE(tools::write_bytes(path, tools::make_wav_image(*samples, 44100, 1)));

    session->reset_file_state();
    LevelsOptions options;
    options.use_fallback_cache = false;
    ASSERT_TRUE(levels_loaded(load_levels(session->recording, path, options))) << c.recipe.name;
    draft_into_drawing(*session, 1, {0, session->recording.frame_count - 1});
    const tools::NoteScore score = tools::score_notes(
        song.melody, tools::pen_notes(session->drawing.data(), ColumnCount, session->recording.frame_count));
    EXPECT_GE(score.f_measure(), c.floor)
        << c.recipe.name << ": " << score.matched << " of " << score.reference << " notes found, "
        << score.transcribed << " drafted";
  }
}

TEST(NoteScore, MatchesEachNoteOnceWithinTheToleranceAndTheSemitone) {
  const std::vector<tools::MelodyNote> reference{
      {1.00, 1.5, 60}, {2.00, 2.5, 62}, {2.20, 2.6, 62}, {3.0, 3.5, 64}};
  const std::vector<tools::MelodyNote> transcribed{
      {1.04, 1.5, 60},  // within 50 ms: found
      {2.03, 2.3, 62},  // matches the first of the repeated notes...
      {2.05, 2.3, 62},  // ...and this one cannot take it again, nor the second (150 ms away)
      {3.00, 3.5, 65},  // the wrong semitone
      {4.00, 4.5, 64},  // nothing there
  };
  const tools::NoteScore score = tools::score_notes(reference, transcribed);
  EXPECT_EQ(score.reference, 4);
  EXPECT_EQ(score.transcribed, 5);
  EXPECT_EQ(score.matched, 2);
  EXPECT_DOUBLE_EQ(score.precision(), 0.4);
  EXPECT_DOUBLE_EQ(score.recall(), 0.5);
  EXPECT_NEAR(score.f_measure(), 2 * 0.4 * 0.5 / 0.9, 1e-12);
  EXPECT_EQ(tools::score_notes(reference, {{1.06, 1.5, 60}}).matched, 0) << "60 ms is too far";
}

TEST(NoteScore, ReadsTheDrawingsPenRunsAsNotes) {
  std::vector<std::uint8_t> rows(10 * ColumnCount, 0);
  for (int f : {1, 2, 3, 5, 6}) rows[std::size_t(f) * ColumnCount + 36] = 4;  // two notes of A4
  rows[std::size_t(9) * ColumnCount + 75] = 1;                                // C8 in the last frame
  const std::vector<tools::MelodyNote> notes = tools::pen_notes(rows.data(), ColumnCount, 10);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].midi_note, 69);
  EXPECT_DOUBLE_EQ(notes[0].onset_s, 0.02);
  EXPECT_DOUBLE_EQ(notes[0].end_s, 0.08);
  EXPECT_DOUBLE_EQ(notes[1].onset_s, 0.10);
  EXPECT_EQ(notes[2].midi_note, 108);
  EXPECT_DOUBLE_EQ(notes[2].end_s, 0.20);
}

}  // namespace
}  // namespace sonarod::viewer
