/*
 * Runs the analyze command inside the test process, with argument lists and string streams, and
 * checks the exit status, both outputs and the cache files left beside the recordings. Status 0
 * means that the files were done, 1 that a file failed and 2 that the arguments could not be used.
 * Each test starts with a tone of 25 frames in a fresh folder, so a cache found by a later call
 * must come from an earlier one in the same test.
 */
#include "viewer/app/analyze_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/files/program_folder.h"
#include "tests/support/encoded_recordings.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

CommandResult analyze(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_analyze_command(arguments, out, err);
  return {status, out.str(), err.str()};
}

class AnalyzeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program folder is a setting of the whole process, so TearDown sets it back to empty; a
    // scratch one lets a test look for files left there.
    sonarod::platform::set_program_folder(program_folder_.path());
    tone_ = folder_.file("tone.wav");
    test_support::write_wav(tone_, test_support::sine(441.0, 8000, 25 * 882));
  }
  void TearDown() override { sonarod::platform::set_program_folder({}); }

  test_support::ScratchFolder folder_;
  test_support::ScratchFolder program_folder_;
  std::string tone_;
};

TEST_F(AnalyzeCommand, AnalysesOnceThenTakesTheValidCache) {
  const CommandResult first = analyze({"--threads", "2", tone_});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("  0 %\n  10 %\n  20 %\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("cache written: " + folder_.file("tone.sac")), std::string::npos) << first.out;
  // 64 bytes and 304 for each of the 25 frames, 7664 in all.
  EXPECT_EQ(fs::file_size(folder_.file("tone.sac")), 64u + 304u * 25u);

  const CommandResult second = analyze({tone_});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out.find(" %"), std::string::npos) << "a valid cache needs no analysis: " << second.out;
  EXPECT_NE(second.out.find("valid cache: " + folder_.file("tone.sac")), std::string::npos);
}

TEST_F(AnalyzeCommand, ARefusedFileFailsTheRunButNotTheOtherFiles) {
  // A text file under a recording's name (a 48 kHz WAV file is no longer refused: it is decoded).
  const std::string text = folder_.file("notes.wav");
  test_support::write_file(text, test_support::Bytes{'m', 'i', 'l', 'k', '\n'});
  // The two failures come before the tone, so the tone's cache shows that the run went on past
  // them.
  const CommandResult run = analyze({text, folder_.file("missing.wav"), tone_});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "  サポート外のファイルです: notes.wav\n  ファイルがオープンできません.\n");
  EXPECT_TRUE(fs::exists(folder_.file("tone.sac")));
  EXPECT_FALSE(fs::exists(folder_.file("notes.sac")));
}

TEST_F(AnalyzeCommand, TakesEveryKindOfRecordingAndKeepsTheirCachesApart) {
  // song.wav and song.mp3 side by side: each has its own cache, and the second run finds both.
  test_support::write_wav(folder_.file("song.wav"), test_support::sine(441.0, 8000, 25 * 882));
  // One second is 50 frames of 20 ms against the 25 of song.wav, so the file sizes below also tell
  // the two caches apart.
  ASSERT_TRUE(test_support::encode_recording(folder_.file("song.mp3"), "sine=frequency=880:sample_rate=48000", 1.0,
                                             2, "-c:a libmp3lame -b:a 128k"));
  const CommandResult first = analyze({folder_.file("song.wav"), folder_.file("song.mp3")});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("cache written: " + folder_.file("song.sac")), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("cache written: " + folder_.file("song.mp3.sac")), std::string::npos) << first.out;
  EXPECT_EQ(fs::file_size(folder_.file("song.sac")), 64u + 304u * 25u);
  EXPECT_EQ(fs::file_size(folder_.file("song.mp3.sac")), 64u + 304u * 50u);

  const CommandResult second = analyze({folder_.file("song.mp3"), folder_.file("song.wav")});
  EXPECT_EQ(second.status, 0);
  EXPECT_NE(second.out.find("valid cache: " + folder_.file("song.mp3.sac")), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("valid cache: " + folder_.file("song.sac")), std::string::npos) << second.out;
}

TEST_F(AnalyzeCommand, ACacheThatCannotBeWrittenBesideTheFileIsAFailure) {
  // Gives the tone a second name whose folder, /proc/self/fd, takes no new files: the recording
  // can be read there, but no cache written beside it. The descriptor must stay open until the
  // command returns.
  const int descriptor = ::open(tone_.c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  const CommandResult run = analyze({"/proc/self/fd/" + std::to_string(descriptor)});
  ::close(descriptor);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "  データファイルが保存できません. 中止します.\n");
  EXPECT_FALSE(fs::exists(program_folder_.file("SonaroD.tmp"))) << "the viewer's shared fallback is left alone";
}

TEST_F(AnalyzeCommand, RefusesBadUsage) {
  // NaN needs a refusal of its own: it compares false with both ends of a range, so a plain
  // too-low or too-high test would let it pass.
  const std::vector<std::string> bad[] = {{}, {"--threads", "0", "a.wav"}, {"--threads", "x", "a.wav"},
                                          {"--threads"}, {"--fast", "a.wav"},
                                          {"--reference", "414.9", "a.wav"}, {"--reference", "466.1", "a.wav"},
                                          {"--reference", "4e2", "a.wav"}, {"--reference", "automatic", "a.wav"},
                                          {"--reference", "nan", "a.wav"}, {"--reference"}};
  for (const auto& arguments : bad) {
    const CommandResult run = analyze(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: SonaroD --analyze"), std::string::npos);
  }
  // After "--" a name that starts with a minus sign is a file.
  const CommandResult run = analyze({"--", "-missing.wav"});
  // Status 1 and not 2: the name was taken as a file, and there is no such file.
  EXPECT_EQ(run.status, 1);
}

TEST_F(AnalyzeCommand, AnalysesAtTheReferenceAskedFor) {
  // The tone of 441 Hz is 3.9 cents sharp: "auto" moves the filters to it, 440 keeps them.
  const CommandResult own = analyze({"--reference", "auto", tone_});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.out.find("cache written: " + folder_.file("tone.sac") + " (A4 = 441.0 Hz)\n"), std::string::npos)
      << own.out;
  // The order of the runs matters, as they share tone.sac. 452.25 is printed as 452.3, and asking
  // for 452.3 finds that cache valid, so the two count as one reference. The last run, without the
  // option, cannot use it, writes the cache anew and prints no A4.
  const CommandResult fixed = analyze({"--reference", "452.25", tone_});
  EXPECT_NE(fixed.out.find("cache written: " + folder_.file("tone.sac") + " (A4 = 452.3 Hz)\n"), std::string::npos)
      << fixed.out;
  const CommandResult again = analyze({"--reference", "452.3", tone_});
  EXPECT_NE(again.out.find("valid cache: "), std::string::npos) << again.out;
  const CommandResult standard = analyze({tone_});
  EXPECT_NE(standard.out.find("cache written: " + folder_.file("tone.sac") + "\n"), std::string::npos)
      << standard.out;
}

}  // namespace
}  // namespace sonarod::viewer
