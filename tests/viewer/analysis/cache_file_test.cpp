/*
 * Checks that the levels of an analysed recording survive a round trip through a binary cache
 * file, and that a cache which does not match its recording is refused. The fixture fills the
 * session with levels computed from frame and column, so a read can be checked by computing them
 * again. Most tests write a cache, change a file or the header, call reset_file_state and read
 * again; without the reset, levels still in memory would pass for levels read. The recording's
 * cache_path links the calls: write_cache and read_cache set it, and reload_cache later reads from
 * it, whether the cache lies beside the WAV file or in the program's folder.
 */
#include "viewer/analysis/cache_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/files/program_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives no bytes, so the size has to be checked before word() looks
// inside.
test_support::Bytes content_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Copies four bytes in the machine's own byte order, which works at any alignment. Nothing checks
// the range: at + 4 must not exceed the size of the bytes.
std::int32_t word(const test_support::Bytes& bytes, std::size_t at) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// A WAV file of 441044 bytes (250 frames) in a scratch folder, with distinct levels in the model
// as if it had been analysed and normalised.
class CacheFile : public ::testing::Test {
 protected:
  // Must stay declared before the reference below, which is bound to it when the members are
  // initialised in order.
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  void SetUp() override {
    session.reset_file_state();
    sonarod::platform::set_program_folder(program_folder_.path());
    wav_ = folder_.file("song.wav");
    test_support::write_wav(wav_, std::vector<std::int16_t>(220500));
    fill_levels(250);
  }
  void TearDown() override {
    session.reset_file_state();
    session.recording.cache_path.clear();
    // The program folder is set outside the fixture and would outlive it, so it is unset here,
    // before the scratch folder it names is destroyed with the members.
    sonarod::platform::set_program_folder({});
  }

  // The levels are multiples of 0.25 from 0 down to -99.75: floats hold them exactly, so they can
  // be compared with ==, and none equals the reset level of -100. Each frame shifts the pattern by
  // 7: frame 3, column 40 gives (21 + 40) % 400 = 61, so -15.25. Rows from `frames` on keep what
  // they held.
  void fill_levels(int frames) {
    session.recording.frame_count = frames;
    session.recording.file_size_bytes = 441044;
    session.playback = PlaybackState::Ready;
    for (int f = 0; f < frames; ++f) {
      for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c)
        session.recording.levels[f][c] = -0.25f * ((f * 7 + c) % 400);
    }
  }
  // Stops at the first wrong cell, as a shifted row would otherwise report thousands. Columns 0
  // and 1 are not set by fill_levels and must still be at the reset level.
  void expect_levels(int frames) {
    for (int f = 0; f < frames; ++f) {
      ASSERT_EQ(session.recording.levels[f][0], -100.0f);
      ASSERT_EQ(session.recording.levels[f][1], -100.0f);
      for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
        ASSERT_EQ(session.recording.levels[f][c], -0.25f * ((f * 7 + c) % 400)) << f << " " << c;
      }
    }
  }

  test_support::ScratchFolder folder_;
  test_support::ScratchFolder program_folder_;
  std::string wav_;
};

TEST_F(CacheFile, IsWrittenBesideTheWavFileAndReadBack) {
  ASSERT_TRUE(write_cache(wav_, session.recording));
  const std::string sac = folder_.file("song.sac");
  EXPECT_EQ(session.recording.cache_path, sac);

  const auto bytes = content_of(sac);
  ASSERT_EQ(bytes.size(), 64u + 304u * 250u);  // 76064
  EXPECT_EQ(word(bytes, 0), 441044);
  EXPECT_EQ(word(bytes, 4), 250);
  // Words 2 and 3: the identity of the recording (its file name's hash), then twelve zeros.
  const std::uint64_t identity = std::uint32_t(word(bytes, 8)) | (std::uint64_t(std::uint32_t(word(bytes, 12))) << 32);
  // The low word passed through uint32_t before it was widened; otherwise a set top bit would be
  // extended as a sign and fill the high word with ones.
  EXPECT_EQ(identity, recording_identity(wav_));
  EXPECT_NE(identity, 0u);
  for (std::size_t at = 16; at < 64; at += 4) EXPECT_EQ(word(bytes, at), 0) << at;
  float cell;
  // A row is 304 bytes, 76 floats of 4 bytes, and the rows follow the 64-byte header in frame
  // order. Frame 3, column 40 thus starts at 64 + 912 + 160 = 1136.
  std::memcpy(&cell, bytes.data() + 64 + 304 * 3 + 4 * 40, 4);
  EXPECT_EQ(cell, session.recording.levels[3][40]);

  session.reset_file_state();
  session.recording.cache_path.clear();
  ASSERT_TRUE(read_cache(wav_, session.recording));
  EXPECT_EQ(session.recording.frame_count, 250);
  EXPECT_EQ(session.recording.file_size_bytes, 441044);
  EXPECT_EQ(session.recording.cache_path, sac);
  expect_levels(250);
  // The first row after the 250 that were read: the read must not run past the recorded frames.
  EXPECT_EQ(session.recording.levels[250][40], -100.0f);
}

TEST_F(CacheFile, AnExistingCacheIsReplaced) {
  ASSERT_TRUE(write_cache(wav_, session.recording));
  fill_levels(10);
  ASSERT_TRUE(write_cache(wav_, session.recording));
  // 3104 bytes after 76064: writing the shorter cache over the start of the longer one would leave
  // the old tail.
  EXPECT_EQ(fs::file_size(folder_.file("song.sac")), 64u + 304u * 10u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), {}), 2) << "no temporary file is left";
}

TEST_F(CacheFile, OnlyAValidCacheIsTaken) {
  struct Case {
    const char* story;
    std::function<void(const std::string& wav, const std::string& sac)> change;
    bool valid;
  };
  // Opening for input and output together keeps the rest of the file; output alone would empty it.
  const auto overwrite_word = [](const std::string& path, long at, std::int32_t value) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(at);
    file.write(reinterpret_cast<const char*>(&value), 4);
  };
  // A cache holds as long as the WAV file still has the recorded size and the cache has at least
  // the bytes its frame count asks for. One byte more makes the WAV file 441045 bytes against
  // 441044 recorded. A count of 200 needs 64 + 304 * 200 = 60864 bytes of the 76064 there, so the
  // rest is merely surplus.
  const Case cases[] = {
      {"the same file", [](auto&, auto&) {}, true},
      {"new content of the same size keeps the old levels",
       [](const std::string& wav, const std::string&) {
         // The same number of samples gives the same 441044 bytes, and the size is what is
         // compared, not the sound.
         test_support::write_wav(wav, test_support::noise(9000, 220500));
       },
       true},
      {"a cache longer than its rows",
       [](auto&, const std::string& sac) { std::ofstream(sac, std::ios::app) << "x"; }, true},
      {"one byte appended to the WAV file",
       [](const std::string& wav, const std::string&) { std::ofstream(wav, std::ios::app) << "x"; }, false},
      {"no cache", [](const std::string&, const std::string& sac) { fs::remove(sac); }, false},
      {"no WAV file", [](const std::string& wav, const std::string&) { fs::remove(wav); }, false},
      {"cut inside the level block",
       [](auto&, const std::string& sac) { fs::resize_file(sac, 64 + 304 * 250 - 1); }, false},
      {"cut inside the header", [](auto&, const std::string& sac) { fs::resize_file(sac, 63); }, false},
      {"a negative frame count", [&](auto&, const std::string& sac) { overwrite_word(sac, 4, -1); }, false},
      {"more frames than any WAV file has",
       [&](auto&, const std::string& sac) { overwrite_word(sac, 4, 58000); }, false},
      {"fewer frames recorded: the cache says what it holds",
       [&](auto&, const std::string& sac) { overwrite_word(sac, 4, 200); }, true},
  };
  // Each case starts from a new WAV file and a new cache, because the one before may have deleted,
  // cut or lengthened them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    session.reset_file_state();
    test_support::write_wav(wav_, std::vector<std::int16_t>(220500));
    fill_levels(250);
    ASSERT_TRUE(write_cache(wav_, session.recording));
    c.change(wav_, folder_.file("song.sac"));

    session.reset_file_state();
    session.recording.cache_path.clear();
    EXPECT_EQ(read_cache(wav_, session.recording), c.valid);
    if (c.valid) {
      // The count comes from the cache: 200 in the last case, 250 in the other valid ones.
      expect_levels(session.recording.frame_count);
    } else {
      // A refused cache leaves the no-file state as it was.
      EXPECT_EQ(session.recording.frame_count, 1);
      EXPECT_EQ(session.recording.levels[0][40], -100.0f);
      EXPECT_TRUE(session.recording.cache_path.empty());
    }
  }
}

// song.wav and song.WAV of the same size share the name song.sac. Before, opening song.WAV after
// song.wav took song.wav's levels as its "valid cache": the user saw another recording.
TEST_F(CacheFile, IsOnlyTakenForTheRecordingItWasMadeFrom) {
  const std::string upper = folder_.file("song.WAV");
  test_support::write_wav(upper, test_support::noise(77, 220500));
  // With different sizes the size check alone would refuse the cache, and the identity would not
  // be tested.
  ASSERT_EQ(fs::file_size(upper), fs::file_size(wav_));
  ASSERT_TRUE(write_cache(wav_, session.recording));

  session.reset_file_state();
  EXPECT_FALSE(read_cache(upper, session.recording)) << "song.wav's cache is not song.WAV's";
  EXPECT_TRUE(read_cache(wav_, session.recording));

  // Identities differ for names that differ in case only, and ignore the folder.
  EXPECT_NE(recording_identity("/a/song.wav"), recording_identity("/a/song.WAV"));
  EXPECT_EQ(recording_identity("/a/song.wav"), recording_identity("/b/c/song.wav"));

  // A folder moved with its files keeps its caches.
  const std::string moved = (folder_.path() / "moved").string();
  fs::create_directory(moved);
  fs::rename(wav_, moved + "/song.wav");
  fs::rename(folder_.file("song.sac"), moved + "/song.sac");
  session.reset_file_state();
  EXPECT_TRUE(read_cache(moved + "/song.wav", session.recording));
  expect_levels(250);
}

// Caches written before the identity existed hold zeros there. Such a cache stays valid for a
// recording that is the only file in its folder that could have made it; where another file
// shares its name and has the recorded size, nobody can tell whose it is, and it is made anew.
TEST_F(CacheFile, AnEarlierCacheStaysValidWhereOnlyItsRecordingCanOwnIt) {
  // Zeroes bytes 8 to 15, the identity, and leaves the size and frame count before them. The
  // levels are filled anew because the reset of the previous case cleared them.
  const auto write_earlier_cache = [&] {
    fill_levels(250);
    ASSERT_TRUE(write_cache(wav_, session.recording));
    std::fstream file(folder_.file("song.sac"), std::ios::binary | std::ios::in | std::ios::out);
    const char zeros[8] = {};
    file.seekp(8);
    file.write(zeros, 8);
  };
  struct Case {
    const char* story;
    std::function<void()> neighbours;
    bool valid;
  };
  // Only a neighbour with both the name and the size casts doubt. song.WAV with 1000 samples has
  // 2044 bytes, not 441044; take.wav has the size, but its cache would be take.sac.
  const Case cases[] = {
      {"alone in its folder", [] {}, true},
      {"beside its drawing and its MIDI file",
       [&] {
         std::ofstream(folder_.file("song.sdw")) << "drawing";
         std::ofstream(folder_.file("song.mid")) << "midi";
       },
       true},
      {"beside song.WAV of another size",
       [&] { test_support::write_wav(folder_.file("song.WAV"), std::vector<std::int16_t>(1000)); }, true},
      {"beside a recording of the same size with another name",
       [&] { test_support::write_wav(folder_.file("take.wav"), std::vector<std::int16_t>(220500)); }, true},
      {"beside song.WAV of the same size",
       [&] { test_support::write_wav(folder_.file("song.WAV"), std::vector<std::int16_t>(220500)); }, false},
      {"beside song.Wav of the same size",
       [&] { test_support::write_wav(folder_.file("song.Wav"), std::vector<std::int16_t>(220500)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // Neighbours left by an earlier case would count as possible owners in the next one.
    for (const auto& entry : fs::directory_iterator(folder_.path())) fs::remove_all(entry.path());
    test_support::write_wav(wav_, std::vector<std::int16_t>(220500));
    write_earlier_cache();
    c.neighbours();
    session.reset_file_state();
    EXPECT_EQ(read_cache(wav_, session.recording), c.valid);
    if (c.valid) expect_levels(250);
  }
}

TEST_F(CacheFile, GoesToTheProgramsFolderWhenNoFileCanBeCreatedBesideTheWavFile) {
  // The WAV file seen through /proc/self/fd: a folder in which no file can be created, even by root.
  const int descriptor = ::open(wav_.c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  // The path leads to the WAV file only while the descriptor is open, so it is closed after the
  // last use of the path.
  const std::string unwritable_wav = "/proc/self/fd/" + std::to_string(descriptor);

  ASSERT_TRUE(write_cache(unwritable_wav, session.recording));
  EXPECT_EQ(session.recording.cache_path, program_folder_.file("SonaroD.tmp"));
  EXPECT_EQ(fs::file_size(session.recording.cache_path), 64u + 304u * 250u);

  // Switching the loudness correction reloads from there.
  session.recording.levels[5][40] = 3.0f;
  // The 3.0 lies outside the pattern, whose value there is -0.25 * 75 = -18.75, so expect_levels
  // fails unless the reload really replaced it.
  reload_cache(session.recording);
  expect_levels(250);

  // The fallback is never taken as the file's cache.
  EXPECT_FALSE(read_cache(unwritable_wav, session.recording));

  // Without the fallback, or when the program's folder refuses too, there is no cache at all.
  EXPECT_FALSE(write_cache(unwritable_wav, session.recording, /*use_fallback=*/false));
  // The path of the earlier fallback must not survive a failed write, or a later reload would read
  // from it.
  EXPECT_TRUE(session.recording.cache_path.empty());
  sonarod::platform::set_program_folder("/proc/self/fd");
  EXPECT_FALSE(write_cache(unwritable_wav, session.recording));
  EXPECT_TRUE(session.recording.cache_path.empty());
  ::close(descriptor);

  // remove_fallback_cache takes no path and looks in the current program folder, so that has to be
  // the writable one again.
  sonarod::platform::set_program_folder(program_folder_.path());
  remove_fallback_cache();
  EXPECT_FALSE(fs::exists(program_folder_.file("SonaroD.tmp")));
}

TEST_F(CacheFile, ReloadKeepsTheLevelsWhenTheCacheCannotBeRead) {
  ASSERT_TRUE(write_cache(wav_, session.recording));
  // The header still promises 250 frames, but 100 rows remain. Frame 5 is among them, so a reload
  // that copied rows before finding the file too short would overwrite the 3.0.
  fs::resize_file(session.recording.cache_path, 64 + 304 * 100);
  session.recording.levels[5][40] = 3.0f;
  reload_cache(session.recording);
  EXPECT_EQ(session.recording.levels[5][40], 3.0f);
  fs::remove(session.recording.cache_path);
  reload_cache(session.recording);
  EXPECT_EQ(session.recording.levels[5][40], 3.0f);
}

}  // namespace
}  // namespace sonarod::viewer

namespace sonarod::viewer {
namespace {

TEST_F(CacheFile, RecordsItsReferencePitchAndServesOnlyThatReference) {
  // The pitch is in tenths of a hertz: 4498 is 449.8 Hz. A difference of one tenth, 4497, is
  // already refused below.
  session.recording.reference = ReferencePitch{4498};
  ASSERT_TRUE(write_cache(wav_, session.recording));
  EXPECT_EQ(word(content_of(folder_.file("song.sac")), 16), 4498);
  session.recording.reference = {};
  EXPECT_FALSE(read_cache(wav_, session.recording)) << "levels of 449.8 Hz are not those of 440 Hz";
  EXPECT_FALSE(read_cache(wav_, session.recording, ReferencePitch{4497}));
  ASSERT_TRUE(read_cache(wav_, session.recording, ReferencePitch{4498}));
  EXPECT_EQ(session.recording.reference, ReferencePitch{4498});
  expect_levels(250);

  // At 440 Hz the word stays 0, as in every cache written before it existed.
  session.recording.reference = {};
  ASSERT_TRUE(write_cache(wav_, session.recording));
  EXPECT_EQ(word(content_of(folder_.file("song.sac")), 16), 0);
  EXPECT_FALSE(read_cache(wav_, session.recording, ReferencePitch{4498}));
  // Set to the wrong pitch on purpose: the read goes by its argument, by default 440 Hz, not by
  // the recording's present reference, which it replaces with that of the cache.
  session.recording.reference = ReferencePitch{4498};
  ASSERT_TRUE(read_cache(wav_, session.recording));
  EXPECT_TRUE(session.recording.reference.standard());
}

}  // namespace
}  // namespace sonarod::viewer
