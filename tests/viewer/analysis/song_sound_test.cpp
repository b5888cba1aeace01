// The sounds a test song is rendered with: each sound's files apart from the others' and the
// default's names as they always were, a missing SoundFont said plainly, and a font that cannot
// play a song's program or key found before the song is scored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/media/fluid_synth_out.h"
#include "tests/support/scratch_folder.h"
#include "tools/song_sound.h"
#include "tools/test_song.h"
#include "viewer/analysis/companion_file.h"

namespace sonarod::tools {
namespace {

// Every song name a bench renders: each collection's parts, and the tuning bench's detuned clean
// songs, with the names of the other files a bench keeps beside them.
std::vector<std::string> every_base_name() {
  std::vector<std::string> names{"key-pitch", "long"};
  for (const SongCollection collection : {SongCollection::Clean, SongCollection::Expressive, SongCollection::Ensemble,
                                          SongCollection::Sung, SongCollection::Duet, SongCollection::Long})
    for (const SongPart part : {SongPart::Tuning, SongPart::HeldOut})
      for (const SongRecipe& recipe : song_collection(collection, part)) {
        names.push_back(recipe.name);
        names.push_back(recipe.name + "-detuned");
        names.push_back(recipe.name + "-in-tune");
      }
  return names;
}

TEST(SongSound, TheDefaultSoundsFilesKeepTheirNamesAndNoOtherSoundsFileMeetsThem) {
  std::vector<SongSound> sounds;
  for (const std::string& name : sound_names()) sounds.push_back({name, "font-" + name});
  ASSERT_EQ(sounds.size(), 3u);
  ASSERT_TRUE(sounds.front().is_default());
  EXPECT_FALSE(sounds[1].is_default());
  EXPECT_FALSE(sounds[2].is_default());
  const std::vector<std::string> bases = every_base_name();
  const std::set<std::string> distinct_bases(bases.begin(), bases.end());
  std::set<std::string> seen;
  std::size_t made = 0;
  for (const std::string& base : distinct_bases) {
    EXPECT_EQ(sounds.front().file_name(base, "wav"), base + ".wav");
    EXPECT_EQ(sounds.front().file_name(base, "beats.sdw"), base + ".beats.sdw");
    for (const SongSound& sound : sounds) {
      // The renders, the drawing the beat bench writes, the key table, and the analysis caches the
      // viewer keeps beside a WAV or an MP3 recording.
      const std::string wav = sound.file_name(base, "wav"), mp3 = sound.file_name(base, "mp3");
      for (const std::string& file : {wav, mp3, sound.file_name(base, "beats.sdw"), sound.file_name(base, "txt"),
                                      viewer::companion_path(wav, ".sac"), viewer::companion_path(mp3, ".sac")}) {
        EXPECT_TRUE(seen.insert(file).second) << file << " made twice (" << sound.name << ")";
        ++made;
      }
    }
  }
  EXPECT_EQ(seen.size(), made);
}

TEST(SongSound, ASoundIsFoundWhereItsPackagePutsItAndAMissingOneIsNamedWithItsPackage) {
  test_support::ScratchFolder folder;
  const std::string sounds = folder.path().string();
  struct Case {
    const char* name;
    const char* file;
    const char* package;
  };
  const Case cases[] = {{"musescore", "sf3/MuseScore_General_Lite.sf3", "musescore-general-soundfont-small"},
                        {"timgm", "sf2/TimGM6mb.sf2", "timgm6mb-soundfont"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(song_sound(c.name, "unused", error, sounds)) << c.name;
    EXPECT_NE(error.find(c.package), std::string::npos) << error;
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    std::filesystem::create_directories((folder.path() / c.file).parent_path());
    std::ofstream(folder.path() / c.file) << "a font";
    error.clear();
    const std::optional<SongSound> found = song_sound(c.name, "unused", error, sounds);
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(found->name, c.name);
    EXPECT_EQ(found->soundfont, folder.file(c.file));
  }
  // The default is the font the program finds; none found is said, and so is a name not known.
  std::string error;
  EXPECT_FALSE(song_sound("fluid", "", error, sounds));
  EXPECT_NE(error.find("fluid-soundfont-gm"), std::string::npos) << error;
  const std::optional<SongSound> fluid = song_sound("fluid", folder.file(cases[0].file), error, sounds);
  ASSERT_TRUE(fluid);
  EXPECT_EQ(fluid->soundfont, folder.file(cases[0].file));
  error.clear();
  EXPECT_FALSE(song_sound("FluidR3", "anything", error, sounds));
  EXPECT_NE(error.find("fluid|musescore|timgm"), std::string::npos) << error;
}

// A format-0 MIDI file: a program change on `channel`, then `key` held for a beat at 120 BPM.
std::vector<std::uint8_t> one_note_file(int channel, int program, int key) {
  const auto status = [&](int kind) { return std::uint8_t(kind | channel); };
  const std::vector<std::uint8_t> events{0x00, status(0xC0), std::uint8_t(program),
                                         0x00, status(0x90), std::uint8_t(key), 100,
                                         0x83, 0x60, status(0x80), std::uint8_t(key), 0,
                                         0x00, 0xFF, 0x2F, 0x00};
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                 'M', 'T', 'r', 'k', 0, 0, 0, std::uint8_t(events.size())};
  for (const std::uint8_t byte : events) file.push_back(byte);
  return file;
}

TEST(SoundFontCheck, ASongIsPlayableOnlyWhenEveryProgramAndKeyItPlaysSounds) {
  const std::string soundfont = platform::find_soundfont();
  ASSERT_FALSE(soundfont.empty()) << "a General MIDI SoundFont (scripts/install-deps installs one)";
  SoundFontCheck check(soundfont);
  SongRecipe recipe = clean_recipe("check", 56, 100, false, 8, 5, 62, 79);
  recipe.ensemble = Ensemble::Band;  // lead, electric piano, bass and the drum kit
  EXPECT_EQ(check.lack(compose_song(recipe).midi_file), "");
  EXPECT_EQ(check.lack(one_note_file(0, 73, 72)), "");
  EXPECT_EQ(check.lack(one_note_file(9, 0, 38)), "");  // the standard kit's snare
  // Every General MIDI font has the 128 programs, but drum kits other than the first are the font's
  // own choice: FluidR3_GM has none numbered 20, and its standard kit nothing on key 5 (below the
  // lowest drum).
  const std::string no_kit = check.lack(one_note_file(9, 20, 38));
  EXPECT_NE(no_kit.find("drum kit 20 is missing"), std::string::npos) << no_kit;
  const std::string silent = check.lack(one_note_file(9, 0, 5));
  EXPECT_NE(silent.find("sounds nothing on key 5"), std::string::npos) << silent;
}

TEST(SoundFontCheck, AFontFluidSynthCannotLoadIsSaid) {
  test_support::ScratchFolder folder;
  std::ofstream(folder.file("broken.sf2")) << "RIFF not a SoundFont";
  SoundFontCheck check(folder.file("broken.sf2"));
  const std::string lack = check.lack(one_note_file(0, 73, 72));
  EXPECT_NE(lack.find("cannot load"), std::string::npos) << lack;
}

}  // namespace
}  // namespace sonarod::tools
