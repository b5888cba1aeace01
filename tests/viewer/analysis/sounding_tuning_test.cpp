// The tuning a test song sounds at: the notes its MIDI file plays, and the SoundFont's own offsets
// of held keys, measured on FluidSynth renderings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/media/fluid_synth_out.h"
#include "tests/support/scratch_folder.h"
#include "tools/sounding_tuning.h"
#include "tools/test_song.h"

namespace sonarod::tools {
namespace {

TEST(SoundingTuning, TheNotesOfTheFileAreTheLeadsAndTheLowerVoicesWithTheirPrograms) {
  SongRecipe recipe = clean_recipe("choir", 53, 90, false, 8, 41, 62, 79);
  recipe.ensemble = Ensemble::Choir;
  recipe.tempo = TempoCurve::Ritardando;
  recipe.expression.vibrato_cents = 20;
  recipe.detune_cents = 25;
  const TestSong song = compose_song(recipe);
  const std::vector<SoundingNote> notes = sounding_notes(song.midi_file);
  std::vector<SoundingNote> lead;
  std::copy_if(notes.begin(), notes.end(), std::back_inserter(lead), [](const SoundingNote& n) { return n.channel == 0; });
  ASSERT_EQ(lead.size(), song.melody.size());
  for (std::size_t i = 0; i < lead.size(); ++i) {
    EXPECT_EQ(lead[i].key, song.melody[i].midi_note);
    EXPECT_NEAR(lead[i].on_s, song.melody[i].onset_s, 1e-6);  // through the ritardando's tempo events
    EXPECT_NEAR(lead[i].off_s, song.melody[i].end_s, 1e-6);
    EXPECT_EQ(lead[i].program, 53);
    EXPECT_EQ(lead[i].volume, 112);
  }
  // Three voices below the lead on every note, all choir "aahs".
  EXPECT_EQ(notes.size(), 4 * lead.size());
  for (const SoundingNote& note : notes) {
    if (note.channel != 0) {
      EXPECT_EQ(note.program, 52) << note.channel;
    }
  }
}

// Held keys measured alone: the SoundFont's "voice oohs" are in tune, its "choir aahs" sound well
// below some keys (a measurement made apart from this code, with a 4 s transform evaluated every
// quarter cent, found −24 cents at key 62 and −22 at key 74) and near their keys at 67 and 69.
TEST(SoundingTuning, HeldKeysSoundWhereTheSoundFontsSamplesAreTuned) {
  const std::string soundfont = platform::find_soundfont();
  ASSERT_FALSE(soundfont.empty()) << "a General MIDI SoundFont (scripts/install-deps installs one)";
  test_support::ScratchFolder folder;
  struct Case {
    int program;
    int key;
    double cents;
    double tolerance;
  };
  const Case cases[] = {{53, 60, 0.0, 1.5}, {53, 67, 0.0, 1.5}, {53, 74, 0.0, 1.5},
                        {52, 62, -24.0, 4.0}, {52, 74, -22.0, 4.0}, {52, 69, 1.5, 4.0}};
  KeyPitchTable table(soundfont, folder.file("keys.txt"));
  for (const Case& c : cases) {
    const std::optional<KeyPitch> pitch = table.at(c.program, c.key);
    ASSERT_TRUE(pitch.has_value()) << c.program << " " << c.key;
    EXPECT_NEAR(pitch->cents, c.cents, c.tolerance) << "program " << c.program << ", key " << c.key;
    EXPECT_GT(pitch->level, 0.001);
  }
  // A second table reads the first one's file: the same figures without rendering again.
  KeyPitchTable again(soundfont, folder.file("keys.txt"));
  EXPECT_NEAR(again.at(52, 62)->cents, table.at(52, 62)->cents, 1e-3);
}

}  // namespace
}  // namespace sonarod::tools
