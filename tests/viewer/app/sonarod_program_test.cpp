// SonaroD run as a program, in the environments a careful tester sets up.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fifo.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"

namespace {

namespace fs = std::filesystem;

const std::string Program = SONAROD_PROGRAM;

// Under `ulimit -f` the cache (76 kB here) did not fit, and `SonaroD --analyze` died of SIGXFSZ
// (exit 153) without a word, leaving a temporary file of the limit's size. Now the write fails
// as on a full disk: the usual message, no cache, no temporary file.
TEST(SonaroDProgram, AFileSizeLimitIsAFailedWriteNotADeath) {
  test_support::ScratchFolder folder;
  test_support::write_wav(folder.file("song.wav"), test_support::sine(440.0, 8000, 250 * 882));
  test_support::ProgramOptions options;
  options.file_size_limit_bytes = 10000;
  const auto run = test_support::run_program(
      Program, {"--lang", "ja", "--analyze", "--threads", "1", folder.file("song.wav")}, options);
  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("データファイルが保存できません. 中止します."), std::string::npos) << run.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1) << "nothing but the recording";
}

// `SonaroD --draft` reaches its command from main(): the drawing beside the recording, then a
// refusal to replace it, and a usage error for a bad colour.
TEST(SonaroDProgram, DraftWritesTheDrawingOnceAndRefusesToReplaceIt) {
  test_support::ScratchFolder folder;
  test_support::write_wav(folder.file("song.wav"), test_support::sine(440.0, 8000, 100 * 882));
  const auto first = test_support::run_program(Program, {"--draft", "--colour", "3", folder.file("song.wav")}, {});
  EXPECT_EQ(first.exit_status, 0) << first.err;
  ASSERT_TRUE(fs::exists(folder.file("song.sdw")));
  // The refusal in the language asked for.
  const auto second = test_support::run_program(Program, {"--lang", "en", "--draft", folder.file("song.wav")}, {});
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.err, "SonaroD: " + folder.file("song.sdw") +
                            ": already exists; --force replaces it, -o writes elsewhere\n");
  const auto japanese = test_support::run_program(Program, {"--lang", "ja", "--draft", folder.file("song.wav")}, {});
  EXPECT_EQ(japanese.exit_status, 1);
  EXPECT_NE(japanese.err.find(": 既にあります"), std::string::npos) << japanese.err;
  const auto usage = test_support::run_program(Program, {"--draft", "--colour", "0", folder.file("song.wav")}, {});
  EXPECT_EQ(usage.exit_status, 2);
  EXPECT_NE(usage.err.find("usage: SonaroD --draft"), std::string::npos) << usage.err;
}

// A FIFO given as the recording used to hang the program in open() for good.
TEST(SonaroDProgram, AFifoAsTheRecordingIsRefusedAtOnce) {
  test_support::ScratchFolder folder;
  ASSERT_TRUE(test_support::make_fifo(folder.file("song.wav")));
  test_support::ProgramOptions options;
  options.timeout_seconds = 20;
  const auto run =
      test_support::run_program(Program, {"--lang", "ja", "--analyze", folder.file("song.wav")}, options);
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("ファイルがオープンできません."), std::string::npos) << run.err;
}

// Killed with SIGTERM (a logout, `kill`), the viewer ended at once and left SonaroD.tmp in its
// folder, which only a normal close deletes. Now it closes as a normal close would, without
// asking, and exits with status 0.
//
// The signal is sent as soon as the program starts, while it is still blocked (as a launcher
// may leave it): so it arrives at the earliest moment the program can take it, without the test
// having to wait for the window.
TEST(SonaroDProgram, SigtermClosesTheWindowAsANormalCloseWould) {
  // The program's folder is where SonaroD.ini and SonaroD.tmp live: a copy of the program in a
  // scratch folder has a folder of its own, with the window's and the codecs' modules beside it.
  test_support::ScratchFolder folder;
  const std::string program = folder.file("SonaroD");
  fs::copy_file(Program, program);
  for (const fs::path module : {SONAROD_WINDOW_MODULE, SONAROD_CODEC_MODULE})
    fs::copy_file(module, folder.path() / module.filename());
  std::ofstream(folder.file("SonaroD.tmp")) << "fallback cache of an earlier open";

  test_support::ProgramOptions options;
  options.environment = {"QT_QPA_PLATFORM=offscreen"};
  options.block_termination_signals = true;
  options.timeout_seconds = 60;
  options.after_start = [](pid_t child) { ::kill(child, SIGTERM); };
  const auto run = test_support::run_program(program, {}, options);
  EXPECT_FALSE(run.hung) << "the signal never closed the window";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_FALSE(fs::exists(folder.file("SonaroD.tmp")));
  EXPECT_FALSE(fs::exists(folder.file("SonaroD.ini"))) << "closing does not save the settings";
}

// The messages follow the locale (Japanese for ja*, English otherwise), the Language setting
// overrides the locale and --lang overrides both. An installed program (bin/ beside
// share/SonaroD) finds its catalogues in the share folder and its settings in the user's
// configuration folder.
TEST(SonaroDProgram, LanguageFromLocaleSettingAndOption) {
  test_support::ScratchFolder prefix;
  fs::create_directories(prefix.path() / "bin");
  fs::create_directories(prefix.path() / "share" / "SonaroD");
  fs::copy(SONAROD_TRANSLATIONS, prefix.path() / "share" / "SonaroD" / "translations");
  const std::string program = (prefix.path() / "bin" / "SonaroD").string();
  fs::copy_file(Program, program);
  fs::create_directories(prefix.path() / "config" / "SonaroD");
  const std::string settings = (prefix.path() / "config" / "SonaroD" / "SonaroD.ini").string();
  const std::string missing = prefix.file("missing.wav");
  const std::string japanese = "ファイルがオープンできません.";
  const std::string english = "The file cannot be opened.";
  struct Case {
    const char* lang;
    const char* setting;
    std::vector<std::string> options;
    const std::string& expected;
  };
  const Case cases[] = {
      {"ja_JP.UTF-8", "", {}, japanese},
      {"en_US.UTF-8", "", {}, english},
      {"C", "", {}, english},
      {"ja_JP.UTF-8", "[View]\nLanguage=en\n", {}, english},
      {"en_US.UTF-8", "[View]\nLanguage=ja\n", {}, japanese},
      {"en_US.UTF-8", "[View]\nLanguage=ja\n", {"--lang", "en"}, english},
      {"ja_JP.UTF-8", "[View]\nLanguage=en\n", {"--lang=ja"}, japanese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LANG=") + c.lang + " setting " + c.setting + testing::PrintToString(c.options));
    std::ofstream(settings, std::ios::trunc) << c.setting;
    test_support::ProgramOptions options;
    options.environment = {std::string("LANG=") + c.lang, "LC_ALL=", "LC_MESSAGES=", "LANGUAGE=",
                           "XDG_CONFIG_HOME=" + prefix.file("config")};
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--analyze", missing});
    const auto run = test_support::run_program(program, arguments, options);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n"));
  }
  EXPECT_FALSE(fs::exists(prefix.path() / "bin" / "SonaroD.ini")) << "nothing is written into the prefix";
}

TEST(SonaroDProgram, HelpVersionAndUsageErrors) {
  const auto help = test_support::run_program(Program, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const char* part : {"--analyze", "--threads", "--lang", "--version", "exit status"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(help.out.ends_with("\n"));
  const auto version = test_support::run_program(Program, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "SonaroD 1.0\n");
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--lang", "xx", "song.wav"}, {"--lang"}, {"--frobnicate"}, {"a.wav", "b.wav"}}) {
    const auto run = test_support::run_program(Program, arguments);
    EXPECT_EQ(run.exit_status, 2) << testing::PrintToString(arguments);
    EXPECT_NE(run.err.find("usage: SonaroD"), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n"));
  }
}

}  // namespace
