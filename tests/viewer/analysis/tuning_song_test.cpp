// The tuning estimate and the draft at the recording's own tuning on short test songs rendered with
// FluidSynth, the whole band detuned by the generator's pitch bend (bench/tuning_score measures the
// full collections).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/media/fluid_synth_out.h"
#include "tests/support/scratch_folder.h"
#include "tools/note_score.h"
#include "tools/song_render.h"
#include "tools/sounding_tuning.h"
#include "tools/test_song.h"
#include "tools/wav_image.h"
#include "viewer/analysis/tuning.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/opening/open_recording.h"

namespace sonarod::viewer {
namespace {

TEST(TuningSongs, TheEstimateFindsTheBandsDetuneAndTheDraftItsNotes) {
  const std::string soundfont = platform::find_soundfont();
  ASSERT_FALSE(soundfont.empty()) << "a General MIDI SoundFont (scripts/install-deps installs one)";
  test_support::ScratchFolder folder;
  for (const double cents : {-42.0, 37.0}) {
    tools::SongRecipe recipe = tools::clean_recipe("flute-detuned", 73, 120, false, 9, 31, 67, 88);
    recipe.detune_cents = cents;
    const tools::TestSong song = tools::compose_song(recipe);
    const auto samples = tools::render_midi(song.midi_file, soundfont);
    ASSERT_TRUE(samples.has_value());
    const std::string path = folder.file("song" + std::to_string(int(cents)) + ".wav");
    ASSERT_TRUE(tools::write_bytes(path, tools::make_wav_image(*samples, 44100, 1)));

    std::string error;
    const std::optional<TuningEstimate> estimate = estimate_recording_tuning(path, error);
    ASSERT_TRUE(estimate && estimate->found()) << error;
    EXPECT_NEAR(estimate->cents, cents, 3.0);

    // Opened at 440 Hz, the draft still finds the notes at the band's own tuning.
    const auto session = std::make_unique<Session>();
    LevelsOptions options;
    options.use_fallback_cache = false;
    ASSERT_EQ(open_recording(*session, path, options, {}), LevelsOutcome::Analysed);
    draft_into_drawing(*session, 1, {0, session->recording.frame_count - 1});
    const tools::NoteScore score = tools::score_notes(
        song.melody, tools::pen_notes(session->drawing.data(), ColumnCount, session->recording.frame_count));
    EXPECT_GE(score.f_measure(), 0.9) << cents << " cents: " << score.matched << " of " << score.reference
                                      << " notes found, " << score.transcribed << " drafted";
  }
}

// A choir's voices beat and waver, so few of its partials have the window's own shape; the strongest
// partials, placed at the centres of their vibrato, show where the choir sounds. The SoundFont's
// choir "aahs" sound up to 34 cents below their keys, so the truth is the tuning the song sounds at
// (the bend plus its keys' measured offsets), 7 to 18 cents below the bend here. Counted at the
// summits of their peaks and with the 8th power of their weights, the estimates missed it by 4.8,
// 7.1 and 4.2 cents.
TEST(TuningSongs, TheEstimateFindsTheTuningADetunedChoirSoundsAt) {
  const std::string soundfont = platform::find_soundfont();
  ASSERT_FALSE(soundfont.empty()) << "a General MIDI SoundFont (scripts/install-deps installs one)";
  struct Case {  // a lead with vibrato over choir "aahs"
    const char* name;
    int lead_program;  // 52 choir "aahs", 53 voice "oohs"
    unsigned seed;
    double vibrato_cents;
    double cents;
  };
  const Case cases[] = {
      {"choir-oohs-sharp", 53, 37, 20.0, 30.0},
      {"choir-oohs-flat", 53, 38, 25.0, -35.0},
      {"choir-aahs-sharp", 52, 41, 20.0, 30.0},
  };
  test_support::ScratchFolder folder;
  tools::KeyPitchTable key_pitches(soundfont, folder.file("keys.txt"));
  for (const Case& c : cases) {
    tools::SongRecipe recipe = tools::clean_recipe(c.name, c.lead_program, 90, false, 12, c.seed, 62, 79);
    recipe.ensemble = tools::Ensemble::Choir;
    recipe.expression.vibrato_cents = c.vibrato_cents;
    recipe.detune_cents = c.cents;
    const tools::TestSong song = tools::compose_song(recipe);
    const auto samples = tools::render_midi(song.midi_file, soundfont);
    ASSERT_TRUE(samples.has_value());
    const std::string path = folder.file(std::string(c.name) + ".wav");
    ASSERT_TRUE(tools::write_bytes(path, tools::make_wav_image(*samples, 44100, 1)));
    const double sounding = tools::sounding_tuning(song, key_pitches);
    EXPECT_GT(std::abs(sounding - c.cents), 5.0) << c.name << ": the choir sounds at its bend";
    std::string error;
    const std::optional<TuningEstimate> estimate = estimate_recording_tuning(path, error);
    ASSERT_TRUE(estimate && estimate->found()) << error;
    EXPECT_NEAR(estimate->cents, sounding, 3.0) << c.name << " (bent " << c.cents << " cents)";
  }
}

// Choir "aahs" over piano and bass: the lead's samples sound 10-30 cents below their keys, the
// piano and bass at them, and the lead is the louder. The steady partials are nearly all the
// accompaniment's, so counted alone they put the estimate 4.1 and 5.1 cents from what one hears, at
// the bend; the loudest partials of each excerpt, the lead's, move it there.
TEST(TuningSongs, TheEstimateFollowsALoudLeadSoundingOffItsAccompaniment) {
  const std::string soundfont = platform::find_soundfont();
  ASSERT_FALSE(soundfont.empty()) << "a General MIDI SoundFont (scripts/install-deps installs one)";
  test_support::ScratchFolder folder;
  tools::KeyPitchTable key_pitches(soundfont, folder.file("keys.txt"));
  for (const double cents : {-25.0, 20.0}) {
    tools::SongRecipe recipe = tools::clean_recipe("aahs-over-piano", 52, 70, false, 12, 18, 60, 79);
    recipe.detune_cents = cents;
    const tools::TestSong song = tools::compose_song(recipe);
    const auto samples = tools::render_midi(song.midi_file, soundfont);
    ASSERT_TRUE(samples.has_value());
    const std::string path = folder.file("aahs" + std::to_string(int(cents)) + ".wav");
    ASSERT_TRUE(tools::write_bytes(path, tools::make_wav_image(*samples, 44100, 1)));
    const double sounding = tools::sounding_tuning(song, key_pitches);
    EXPECT_GT(std::abs(sounding - cents), 3.0) << "the song sounds at its bend";
    std::string error;
    const std::optional<TuningEstimate> estimate = estimate_recording_tuning(path, error);
    ASSERT_TRUE(estimate && estimate->found()) << error;
    EXPECT_NEAR(estimate->cents, sounding, 3.0) << "bent " << cents << " cents";
  }
}

}  // namespace
}  // namespace sonarod::viewer
