// sdw2mid run as a program, in the environments a careful tester sets up.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/converter/drawing_builder.h"
#include "tests/support/fifo.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;
namespace fs = std::filesystem;

const std::string Program = SDW2MID_PROGRAM;

std::string content_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Under `ulimit -f` the MIDI file did not fit, and sdw2mid died of SIGXFSZ (exit 153) without a
// word, leaving its half-written temporary file. Now the write fails as on a full disk: the
// window's message on standard error, exit status 1, the old file kept, no temporary left.
TEST(Sdw2midProgram, AFileSizeLimitIsAFailedWriteNotADeath) {
  test_support::ScratchFolder folder;
  DrawingBuilder drawing(400);
  for (int frame = 0; frame < 390; frame += 4) drawing.mark(10 + frame % 60, frame, frame + 2, 1 + frame % 8);
  drawing.write(folder.file("in.sdw"));
  std::ofstream(folder.file("out.mid")) << "old";

  test_support::ProgramOptions options;
  options.file_size_limit_bytes = 200;
  const auto run = test_support::run_program(
      Program, {"--lang", "ja", folder.file("in.sdw"), "-o", folder.file("out.mid")}, options);
  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "ファイルの出力に失敗しました\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(content_of(folder.file("out.mid")), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2) << "no temporary file is left";

  // Without the limit the same conversion succeeds, so the limit was what stopped it.
  const auto free_run = test_support::run_program(Program, {folder.file("in.sdw"), "-o", folder.file("out.mid")});
  EXPECT_EQ(free_run.exit_status, 0) << free_run.err;
  EXPECT_GT(fs::file_size(folder.file("out.mid")), 200u);
}

// The texts checked here are the Japanese ones, so the runs ask for Japanese whatever the locale.
// Errors went to standard output; a script piping the output could not tell them apart.
TEST(Sdw2midProgram, SuccessOnStandardOutputErrorsOnStandardError) {
  test_support::ScratchFolder folder;
  DrawingBuilder(20).mark(40, 1, 5, 4).write(folder.file("-in.sdw"));
  const auto written = test_support::run_program(Program, {"--lang", "ja", "--", folder.file("-in.sdw")});
  EXPECT_EQ(written.exit_status, 0);
  EXPECT_EQ(written.out, "出力しました: " + folder.file("-in.mid") + "\n");
  EXPECT_EQ(written.err, "");

  const auto missing = test_support::run_program(Program, {"--lang", "ja", folder.file("missing.sdw")});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "ファイルが見つかりません\n");

  // A FIFO as the drawing used to hang the program in open() for good.
  ASSERT_TRUE(test_support::make_fifo(folder.file("fifo.sdw")));
  test_support::ProgramOptions options;
  options.timeout_seconds = 20;
  const auto fifo = test_support::run_program(Program, {"--lang", "ja", folder.file("fifo.sdw")}, options);
  EXPECT_FALSE(fifo.hung);
  EXPECT_EQ(fifo.exit_status, 1);
  EXPECT_EQ(fifo.err, "ファイルが正常に読めません\n");
}

// The messages follow the locale (Japanese for ja*, English otherwise); --lang overrides it. Every
// message ends with a newline.
TEST(Sdw2midProgram, TheLocaleChoosesTheLanguageAndLangOverridesIt) {
  test_support::ScratchFolder folder;
  DrawingBuilder(20).mark(40, 1, 5, 4).write(folder.file("in.sdw"));
  struct Case {
    const char* lang;
    std::vector<std::string> options;
    std::string written;  // followed by the output's path
    const char* missing;
  };
  const Case cases[] = {
      {"ja_JP.UTF-8", {}, "出力しました: ", "ファイルが見つかりません\n"},
      {"en_US.UTF-8", {}, "Written: ", "File not found\n"},
      {"C", {}, "Written: ", "File not found\n"},
      {"ja_JP.UTF-8", {"--lang", "en"}, "Written: ", "File not found\n"},
      {"en_GB.UTF-8", {"--lang=ja"}, "出力しました: ", "ファイルが見つかりません\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LANG=") + c.lang + " " + testing::PrintToString(c.options));
    test_support::ProgramOptions environment;
    environment.environment = {std::string("LANG=") + c.lang, "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="};
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {folder.file("in.sdw"), "-o", folder.file("out.mid")});
    const auto written = test_support::run_program(Program, arguments, environment);
    EXPECT_EQ(written.exit_status, 0) << written.err;
    EXPECT_EQ(written.out, c.written + folder.file("out.mid") + "\n");
    arguments = c.options;
    arguments.push_back(folder.file("missing.sdw"));
    const auto missing = test_support::run_program(Program, arguments, environment);
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.err, c.missing);
  }
}

TEST(Sdw2midProgram, HelpVersionAndABadLanguage) {
  const auto help = test_support::run_program(Program, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const char* part : {"--timebase", "--tempo-colour", "--lang", "--window", "16 white", "exit status"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(help.out.ends_with("\n"));
  const auto version = test_support::run_program(Program, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "sdw2mid 1.0\n");
  const auto bad = test_support::run_program(Program, {"--lang", "fr", "in.sdw"});
  EXPECT_EQ(bad.exit_status, 2);
  EXPECT_EQ(bad.err.rfind("sdw2mid: bad value for --lang: fr", 0), 0u) << bad.err;
  EXPECT_TRUE(bad.err.ends_with("\n"));
}

}  // namespace
