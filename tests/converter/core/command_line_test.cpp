#include "converter/core/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "converter/core/midi_writer.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;
using Arguments = std::vector<std::string>;

TEST(CommandLine, OptionsBecomeTheConversionOptions) {
  std::string error;
  const auto defaults = sonarod::converter::parse_command_line({"/music/song.sdw"}, error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->input, "/music/song.sdw");
  EXPECT_EQ(defaults->output, "/music/song.mid");
  EXPECT_EQ(defaults->options.time_base, 480);
  EXPECT_FALSE(defaults->options.metre_mode);

  const auto line = sonarod::converter::parse_command_line({"--timebase", "960", "--metre", "--signature", "6/8", "--per-line", "beat",
                                             "--rhythm-colour", "12", "--tempo-colour", "3", "--quantize", "120",
                                             "in.sdw", "-o", "out"},
                                            error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->output, "out") << "a name without an extension is used unchanged";
  const sonarod::converter::ConversionOptions& o = line->options;
  EXPECT_EQ(o.time_base, 960);
  EXPECT_TRUE(o.metre_mode);
  EXPECT_EQ(o.numerator, 6);
  EXPECT_EQ(o.denominator_power, 3);
  EXPECT_EQ(o.line_unit, sonarod::converter::LineUnit::Beat);
  EXPECT_EQ(o.rhythm_colour, 12);
  EXPECT_TRUE(o.tempo_changes);
  EXPECT_EQ(o.tempo_colour, 3);
  EXPECT_EQ(o.quantize, 120);
}

TEST(CommandLine, RefusesWhatTheWindowCannotSet) {
  const std::vector<Arguments> refused = {
      {},
      {"a.sdw", "b.sdw"},
      {"--timebase", "500", "a.sdw"},
      {"--timebase", "480x", "a.sdw"},
      {"--timebase"},
      {"--metre", "--signature", "4/3", "a.sdw"},
      {"--metre", "--signature", "17/4", "a.sdw"},
      {"--metre", "--signature", "0/4", "a.sdw"},
      {"--metre", "--signature", "4", "a.sdw"},
      {"--metre", "--per-line", "half", "a.sdw"},
      {"--metre", "--rhythm-colour", "0", "a.sdw"},
      {"--metre", "--tempo-colour", "17", "a.sdw"},
      {"--metre", "--quantize", "961", "a.sdw"},
      {"--metre", "--quantize", "-5", "a.sdw"},
      {"--quantize", "120", "a.sdw"},  // quantising exists only in the metre mode
      {"--signature", "3/4", "a.sdw"},
      {"--verbose", "a.sdw"},
      {"a.sdw", "-o"},
  };
  for (const Arguments& arguments : refused) {
    std::ostringstream out, err;
    std::string joined;
    for (const std::string& a : arguments) joined += a + " ";
    EXPECT_EQ(sonarod::converter::run_command_line(arguments, out, err), 2) << joined;
    EXPECT_NE(err.str().find("usage: sdw2mid"), std::string::npos) << joined;
    EXPECT_EQ(out.str(), "") << joined;
  }
}

struct RunCase {
  const char* what;
  Arguments arguments;  // "IN" and "OUT" stand for the paths in the scratch folder
  int status;
  std::string message;
  bool output_written;
};

TEST(CommandLine, RunsTheConversionWithTheWindowsMessages) {
  const std::vector<RunCase> cases = {
      {"free time", {"IN", "-o", "OUT"}, 0, "出力しました\n", true},
      {"metre mode", {"--metre", "--rhythm-colour", "3", "IN", "-o", "OUT"}, 0, "出力しました\n", true},
      {"missing input", {"MISSING", "-o", "OUT"}, 1, "ファイルが見つかりません\n", false},
      {"cut-short input", {"SHORT", "-o", "OUT"}, 1, "ファイルが正常に読めません\n", false},
      {"one rhythm line", {"--metre", "IN", "-o", "OUT"}, 1, "リズムを示す縦線が２本未満です\n", false},
      {"tempo lines count as rhythm lines",
       {"--metre", "--tempo-colour", "3", "IN", "-o", "OUT"}, 0, "出力しました\n", true},
      {"unwritable output", {"IN", "-o", "NOFOLDER"}, 1, "ファイルの出力に失敗しました\n", false},
  };
  for (const RunCase& c : cases) {
    test_support::ScratchFolder folder;
    DrawingBuilder(50).line(10, 1).line(20, 3).line(30, 3).mark(36, 12, 25, 1).write(folder.file("in.sdw"));
    const std::vector<std::uint8_t> bytes = DrawingBuilder(50).file_bytes();
    DrawingBuilder::write_bytes(folder.file("short.sdw"), {bytes.begin(), bytes.end() - 1});
    Arguments arguments;
    for (const std::string& a : c.arguments) {
      arguments.push_back(a == "IN"        ? folder.file("in.sdw")
                          : a == "SHORT"   ? folder.file("short.sdw")
                          : a == "MISSING" ? folder.file("missing.sdw")
                          : a == "OUT"     ? folder.file("out.mid")
                          : a == "NOFOLDER" ? folder.file("none/out.mid")
                                            : a);
    }
    std::ostringstream out, err;
    EXPECT_EQ(sonarod::converter::run_command_line(arguments, out, err), c.status) << c.what;
    EXPECT_EQ(out.str(), c.message) << c.what;
    EXPECT_EQ(std::filesystem::exists(folder.file("out.mid")), c.output_written) << c.what;
  }
}

TEST(CommandLine, ProposesTheMidiNameBesideTheDrawing) {
  test_support::ScratchFolder folder;
  DrawingBuilder(20).mark(40, 1, 5, 4).write(folder.file("take.one.sdw"));
  std::ostringstream out, err;
  ASSERT_EQ(sonarod::converter::run_command_line({folder.file("take.one.sdw")}, out, err), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(folder.file("take.one.mid")));
}

}  // namespace
