// The melody draft on short songs rendered here with FluidSynth: two of the clean kind (a lead over
// piano chords and bass, one dry, one with reverb), a small table of expressive ones (vibrato,
// slides, detuning, long synth notes, low synth notes' sudden attacks, long organ notes over drums,
// a square lead's troughs, a legato line, the top voice of a brass quintet), sung lines, the
// draft's pitch range in a string quartet, and the voice below the top one in a duet and a quartet. A regression guard for the note F-measure
// (bench/melody_draft_score measures the full collections); the floors lie just under what the
// draft reaches.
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

// Renders `song`, analyses it as the viewer opens it and drafts the whole of it with `settings`:
// the notes of the pen marks.
std::vector<tools::MelodyNote> drafted_notes(Session& session, const tools::TestSong& song,
                                             const test_support::ScratchFolder& folder,
                                             const DraftSettings& settings = {}) {
  const auto samples = tools::render_midi(song.midi_file, platform::find_soundfont());
  EXPECT_TRUE(samples.has_value()) << song.recipe.name;
  if (!samples) return {};
  const std::string path = folder.file(song.recipe.name + ".wav");
  EXPECT_TRUE(tools::write_bytes(path, tools::make_wav_image(*samples, 44100, 1)));
  session.reset_file_state();
  LevelsOptions options;
  options.use_fallback_cache = false;
  EXPECT_TRUE(levels_loaded(load_levels(session.recording, path, options))) << song.recipe.name;
  draft_into_drawing(session, 1, {0, session.recording.frame_count - 1}, settings);
  return tools::pen_notes(session.drawing.data(), ColumnCount, session.recording.frame_count);
}

struct SongCase {
  tools::SongRecipe recipe;
  double floor;  // the least F-measure accepted
};

void expect_drafts(const std::vector<SongCase>& cases) {
  ASSERT_FALSE(platform::find_soundfont().empty()) << "a General MIDI SoundFont (scripts/install-deps installs one)";
  test_support::ScratchFolder folder;
  const auto session = std::make_unique<Session>();
  for (const SongCase& c : cases) {
    const tools::TestSong song = tools::compose_song(c.recipe);
    ASSERT_GE(song.melody.size(), 5u) << c.recipe.name;
    const tools::NoteScore score = tools::score_notes(song.melody, drafted_notes(*session, song, folder));
    EXPECT_GE(score.f_measure(), c.floor)
        << c.recipe.name << ": " << score.matched << " of " << score.reference << " notes found, "
        << score.transcribed << " drafted";
  }
}

TEST(MelodySongs, TheDraftFindsTheLeadsNotes) {
  expect_drafts({
      {tools::clean_recipe("flute-120", 73, 120, false, 9, 31, 67, 88), 0.96},         // reached: 1.0 (18 of 18)
      {tools::clean_recipe("violin-100-reverb", 40, 100, true, 9, 32, 60, 84), 0.90},  // reached: 0.917 (11 of 11, 13 drafted)
  });
}

// A recipe of the expressive kind: `tweak` sets what the case is about.
template <typename Tweak>
tools::SongRecipe expressive(const char* name, int program, int bpm, unsigned seed, int low, int high, Tweak tweak) {
  tools::SongRecipe recipe = tools::clean_recipe(name, program, bpm, false, 10, seed, low, high);
  tweak(recipe);
  return recipe;
}

TEST(MelodySongs, TheDraftFollowsExpressivePlayingAndTheTopVoice) {
  using namespace tools;
  expect_drafts({
      // Vibrato of ±45 cents at 5.5 Hz, slides into a third of the notes, the band 35 cents sharp.
      {expressive("violin-vibrato-slides-sharp", 40, 96, 41, 62, 86,
                  [](SongRecipe& r) {
                    r.expression = {45, 5.5, 0.15, 0.35, 0.13, 0};
                    r.detune_cents = 35;
                  }),
       0.90},  // reached: 0.933 (14 of 15, 15 drafted)
      // Long notes of a saw lead (its level swings) over drums: each one note.
      {expressive("saw-lead-long-drums", 81, 110, 42, 60, 84,
                  [](SongRecipe& r) {
                    r.style = LeadStyle::LongNotes;
                    r.drums = true;
                  }),
       0.95},  // reached: 1.0 (6 of 6, 6 drafted; 0.571 before, its long notes cut where they swing)
      // Low synth brass notes out of silence: their long analysis windows smear each sudden attack
      // over several frames, and the onset is the middle of the window that first reaches it.
      {expressive("synth-brass-low-long", 62, 84, 55, 55, 72, [](SongRecipe& r) { r.style = LeadStyle::LongNotes; }),
       0.95},  // reached: 1.0 (6 of 6, 6 drafted; 0.833 before: an onset drafted too early)
      {expressive("square-lead-low-long", 80, 84, 55, 55, 72, [](SongRecipe& r) { r.style = LeadStyle::LongNotes; }),
       0.95},  // reached: 1.0 (6 of 6, 6 drafted; 0.5 before: three onsets drafted too early)
      // Long notes of a reed organ over drums: a drum hit raises the rows beside a held note as the
      // click of a note played again does, but the note itself does not dip.
      {expressive("reed-organ-long-drums", 20, 120, 58, 60, 84,
                  [](SongRecipe& r) {
                    r.style = LeadStyle::LongNotes;
                    r.drums = true;
                  }),
       0.95},  // reached: 1.0 (6 of 6, 6 drafted; 0.75 before, 10 drafted: cut at the drum hits)
      // Long notes of a square lead in 6/8, whose deep troughs take a held note under the silence.
      {expressive("square-lead-long-6-8", 80, 84, 57, 60, 84,
                  [](SongRecipe& r) {
                    r.style = LeadStyle::LongNotes;
                    r.metre = SixEight;
                  }),
       0.95},  // reached: 1.0 (6 of 6, 6 drafted; 0.923 before, 7 drafted: a note cut in a trough)
      // A legato line with repeated notes, rubato, onsets off the grid, in 6/8.
      {expressive("clarinet-legato-6-8", 71, 60, 43, 57, 81,
                  [](SongRecipe& r) {
                    r.style = LeadStyle::Legato;
                    r.metre = SixEight;
                    r.tempo = TempoCurve::Rubato;
                    r.expression.humanise_ms = 20;
                  }),
       0.85},  // reached: 0.88 (11 of 13, 12 drafted)
      // The top voice of a brass quintet.
      {expressive("brass-quintet", 56, 100, 44, 64, 81, [](SongRecipe& r) { r.ensemble = Ensemble::BrassQuintet; }),
       0.85},  // reached: 0.897 (13 of 14, 15 drafted); 0.828 with the octave below the top voice kept
  });
}

// Sung lines: the level of a choir's or a voice's held note flickers from frame to frame and swells,
// and its attack is slow. Each held note stays one note, and the onsets are found in time.
TEST(MelodySongs, TheDraftFollowsSungLines) {
  using namespace tools;
  expect_drafts({
      {expressive("choir-aahs-held-notes", 52, 80, 47, 60, 79, [](SongRecipe&) {}),
       0.90},  // reached: 0.941 (8 of 9, 8 drafted; 0.842 before)
      {expressive("voice-oohs-vibrato-sharp", 53, 92, 48, 60, 79,
                  [](SongRecipe& r) {
                    r.expression.vibrato_cents = 30;
                    r.detune_cents = 40;
                  }),
       0.82},  // reached: 0.857 (9 of 11, 10 drafted; 0.762 before)
      // A voice of "oohs" over choir "aahs".
      {expressive("choir-oohs", 53, 84, 49, 62, 79, [](SongRecipe& r) { r.ensemble = Ensemble::Choir; }),
       0.60},  // reached: 0.667 (12 of 15, 21 drafted; 0.432 before)
      // A choir all of "aahs", whose slow attacks flicker as they swell: the onsets come from the
      // smoothed strength's steepest rise, not from a flicker high up the swell.
      {expressive("choir-aahs-over-choir", 52, 96, 51, 62, 79, [](SongRecipe& r) { r.ensemble = Ensemble::Choir; }),
       0.96},  // reached: 1.0 (14 of 14, 14 drafted; 0.933 before a choir's glimpses of its other voices
               // were dropped, 0.867 before a choir's upper voices, 0.733 frame by frame)
      // Legato lines of choir "aahs", alone and on top of a choir: each note swells in steps, and
      // begins with the first of them.
      {expressive("choir-aahs-legato", 52, 80, 57, 60, 79, [](SongRecipe& r) { r.style = LeadStyle::Legato; }),
       0.65},  // reached: 0.714 (5 of 8, 6 drafted; 0.429 before, 3 of 8)
      {expressive("choir-aahs-legato-over-choir", 52, 88, 50, 60, 79,
                  [](SongRecipe& r) {
                    r.style = LeadStyle::Legato;
                    r.ensemble = Ensemble::Choir;
                  }),
       0.50},  // reached: 0.560 (7 of 16, 9 drafted; 0.538 with a glimpse of another voice, 0.308 before, 4 of 16)
  });
}

TEST(MelodySongs, TheDraftsRangeMovesItToAnotherVoice) {
  ASSERT_FALSE(platform::find_soundfont().empty());
  tools::SongRecipe recipe = tools::clean_recipe("string-quartet", 40, 90, false, 10, 45, 67, 86);
  recipe.ensemble = tools::Ensemble::StringQuartet;
  const tools::TestSong song = tools::compose_song(recipe);
  test_support::ScratchFolder folder;
  const auto session = std::make_unique<Session>();
  DraftSettings below_the_lead;
  below_the_lead.lowest_column = 48 - 33;   // C3
  below_the_lead.highest_column = 66 - 33;  // F#4: the lead never goes below G4
  const std::vector<tools::MelodyNote> inner = drafted_notes(*session, song, folder, below_the_lead);
  EXPECT_GE(inner.size(), song.melody.size() / 2) << "the inner voices are drafted";
  for (const tools::MelodyNote& note : inner) {
    EXPECT_GE(note.midi_note, 48);
    EXPECT_LE(note.midi_note, 66);
  }
  const tools::NoteScore whole = tools::score_notes(song.melody, drafted_notes(*session, song, folder));
  EXPECT_GE(whole.f_measure(), 0.85) << "without a range, the top voice";  // reached: 0.889
}

TEST(MelodySongs, TheVoiceBelowFollowsTheSecondVoice) {
  ASSERT_FALSE(platform::find_soundfont().empty());
  struct Case {
    tools::SongRecipe recipe;
    double floor;  // the least F-measure of the voice below against the second voice's notes
  };
  const auto ensemble = [](const char* name, int program, unsigned seed, tools::Ensemble kind) {
    tools::SongRecipe recipe = tools::clean_recipe(name, program, 90, false, 10, seed, 67, 86);
    recipe.ensemble = kind;
    return recipe;
  };
  const std::vector<Case> cases{
      {ensemble("flute-over-clarinet", 73, 46, tools::Ensemble::Duet), 0.95},     // reached: 1.0 (12 of 12)
      {ensemble("string-quartet", 40, 45, tools::Ensemble::StringQuartet), 0.50},  // reached: 0.571 (8 of 13, 15 drafted)
  };
  test_support::ScratchFolder folder;
  const auto session = std::make_unique<Session>();
  DraftSettings below;
  below.voice = DraftVoice::Below;
  for (const Case& c : cases) {
    const tools::TestSong song = tools::compose_song(c.recipe);
    const tools::NoteScore second = tools::score_notes(song.second_voice, drafted_notes(*session, song, folder, below));
    EXPECT_GE(second.f_measure(), c.floor) << c.recipe.name << ": " << second.matched << " of " << second.reference
                                            << " notes of the second voice found, " << second.transcribed << " drafted";
    const tools::NoteScore lead = tools::score_notes(song.melody, drafted_notes(*session, song, folder));
    EXPECT_GE(lead.f_measure(), 0.80) << c.recipe.name << ": the top voice by default";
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
