/*
 * Checks the sdw2mid command line at two levels: parse_command_line, which turns arguments into a
 * result or an error text, and run_command_line, which converts, writes its messages to the two
 * streams it is given and returns 0, 1 or 2. Drawings come from DrawingBuilder and are written to
 * scratch folders, so conversions run on real files. Two of the tables hold placeholders or bare
 * names that are replaced by paths in that folder. Several message texts are compared exactly, so
 * a changed wording fails here.
 */
#include "converter/core/command_line.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "converter/core/midi_writer.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/fifo.h"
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
  // The lower figure is kept as a power of two: the 8 of 6/8 is 2^3.
  EXPECT_EQ(o.denominator_power, 3);
  EXPECT_EQ(o.line_unit, sonarod::converter::LineUnit::Beat);
  EXPECT_EQ(o.rhythm_colour, 12);
  // Naming a tempo colour is what turns tempo changes on; these arguments hold no separate switch
  // for it.
  EXPECT_TRUE(o.tempo_changes);
  EXPECT_EQ(o.tempo_colour, 3);
  EXPECT_EQ(o.quantize, 120);
}

// Usage errors return 2, which sets them apart from 1 for a run that failed; the usage text goes
// to the error stream and the output stream stays empty. "480x" shows that a number followed by
// other text is refused rather than read as 480, and "4/3" that the lower figure must be a power
// of two.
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

// One run with its expected result. `message` is the whole text expected on the stream that the
// status selects; the other stream must stay empty.
struct RunCase {
  const char* what;
  Arguments arguments;  // "IN" and "OUT" stand for the paths in the scratch folder
  int status;
  std::string message;
  bool output_written;
};

TEST(CommandLine, RunsTheConversionWithTheWindowsMessages) {
  const std::vector<RunCase> cases = {
      {"free time", {"IN", "-o", "OUT"}, 0, "出力しました: OUT\n", true},
      {"metre mode", {"--metre", "--rhythm-colour", "3", "IN", "-o", "OUT"}, 0, "出力しました: OUT\n", true},
      {"missing input", {"MISSING", "-o", "OUT"}, 1, "ファイルが見つかりません\n", false},
      {"cut-short input", {"SHORT", "-o", "OUT"}, 1, "ファイルが正常に読めません\n", false},
      {"one rhythm line", {"--metre", "IN", "-o", "OUT"}, 1, "リズムを示す縦線が２本未満です\n", false},
      {"tempo lines count as rhythm lines",
       {"--metre", "--tempo-colour", "3", "IN", "-o", "OUT"}, 0, "出力しました: OUT\n", true},
      {"unwritable output", {"IN", "-o", "NOFOLDER"}, 1, "ファイルの出力に失敗しました\n", false},
  };
  for (const RunCase& c : cases) {
    // A new folder for each case, so that an out.mid from an earlier run cannot satisfy the
    // exists() check.
    test_support::ScratchFolder folder;
    // One line of colour 1 and two of colour 3. Rhythm colour 3 finds two rhythm lines, enough to
    // convert; the default finds only one and is refused; adding tempo colour 3 to the default
    // brings the count up to enough.
    DrawingBuilder(50).line(10, 1).line(20, 3).line(30, 3).mark(36, 12, 25, 1).write(folder.file("in.sdw"));
    const std::vector<std::uint8_t> bytes = DrawingBuilder(50).file_bytes();
    // The file lacks only its last byte, the smallest cut that has to be noticed.
    DrawingBuilder::write_bytes(folder.file("short.sdw"), {bytes.begin(), bytes.end() - 1});
    Arguments arguments;
    for (const std::string& a : c.arguments) {
      // Words that are not placeholders, such as --metre, pass unchanged. "NOFOLDER" leads into
      // none/, which is not created, so no output file can be made there.
      arguments.push_back(a == "IN"        ? folder.file("in.sdw")
                          : a == "SHORT"   ? folder.file("short.sdw")
                          : a == "MISSING" ? folder.file("missing.sdw")
                          : a == "OUT"     ? folder.file("out.mid")
                          : a == "NOFOLDER" ? folder.file("none/out.mid")
                                            : a);
    }
    std::ostringstream out, err;
    EXPECT_EQ(sonarod::converter::run_command_line(arguments, out, err), c.status) << c.what;
    // Success on standard output; a failure is an error message, on standard error.
    std::string message = c.message;  // "OUT" stands for the output's path here too
    if (const auto at = message.find("OUT"); at != std::string::npos) message.replace(at, 3, folder.file("out.mid"));
    EXPECT_EQ(c.status == 0 ? out.str() : err.str(), message) << c.what;
    EXPECT_EQ(c.status == 0 ? err.str() : out.str(), "") << c.what;
    EXPECT_EQ(std::filesystem::exists(folder.file("out.mid")), c.output_written) << c.what;
  }
}

// Without --format the extension of the output decides, in upper case too (Score.MXL); one that
// names no score format here, such as .xml, gives MIDI. A --format wins over the extension, so
// x.musicxml can hold MIDI data, and it also picks the extension of a proposed name. The first
// bytes written prove the choice: MThd for MIDI, PK for the zip container of .mxl.
TEST(CommandLine, TheFormatFollowsTheOptionElseTheExtension) {
  using sonarod::converter::OutputFormat;
  struct Row {
    Arguments arguments;
    OutputFormat format;
    std::string output;        // the file written, in the scratch folder
    std::string first_bytes;   // how that file begins
  };
  const Row rows[] = {
      {{"take.sdw"}, OutputFormat::Midi, "take.mid", "MThd"},
      {{"--format", "musicxml", "take.sdw"}, OutputFormat::MusicXml, "take.musicxml", "<?xml"},
      {{"--format", "mxl", "take.sdw"}, OutputFormat::CompressedMusicXml, "take.mxl", "PK"},
      {{"take.sdw", "-o", "score.musicxml"}, OutputFormat::MusicXml, "score.musicxml", "<?xml"},
      {{"take.sdw", "-o", "Score.MXL"}, OutputFormat::CompressedMusicXml, "Score.MXL", "PK"},
      {{"take.sdw", "-o", "song.mid"}, OutputFormat::Midi, "song.mid", "MThd"},
      {{"take.sdw", "-o", "song.xml"}, OutputFormat::Midi, "song.xml", "MThd"},
      {{"--format", "midi", "take.sdw", "-o", "x.musicxml"}, OutputFormat::Midi, "x.musicxml", "MThd"},
      {{"take.sdw", "--format", "mxl", "-o", "x.mid"}, OutputFormat::CompressedMusicXml, "x.mid", "PK"},
  };
  for (const Row& row : rows) {
    test_support::ScratchFolder folder;
    DrawingBuilder(60).mark(40, 1, 25, 2).write(folder.file("take.sdw"));
    Arguments arguments;
    // In these rows only file names contain a dot, so a dot marks the arguments to place in the
    // scratch folder; a format name such as mxl stays as it is.
    for (const std::string& a : row.arguments) arguments.push_back(a.find('.') != std::string::npos ? folder.file(a) : a);
    std::string error;
    const auto line = sonarod::converter::parse_command_line(arguments, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->format, row.format) << row.output;
    EXPECT_EQ(line->output, folder.file(row.output));
    std::ostringstream out, err;
    ASSERT_EQ(sonarod::converter::run_command_line(arguments, out, err), 0) << err.str();
    std::ifstream written(folder.file(row.output), std::ios::binary);
    std::string head(row.first_bytes.size(), '\0');
    written.read(head.data(), std::streamsize(head.size()));
    EXPECT_EQ(head, row.first_bytes) << row.output;
  }
  std::string error;
  EXPECT_FALSE(sonarod::converter::parse_command_line({"--format", "pdf", "a.sdw"}, error));
  EXPECT_EQ(error, "bad value for --format: pdf");
  EXPECT_FALSE(sonarod::converter::parse_command_line({"a.sdw", "--format"}, error));
}

// Naming the input as the output is a failed run, status 1, and not a usage error, status 2. The
// file size is compared because a score written over the drawing would almost certainly change it.
TEST(CommandLine, AScoreIsNeverWrittenOverTheInput) {
  test_support::ScratchFolder folder;
  DrawingBuilder(60).mark(40, 1, 25, 2).write(folder.file("take.sdw"));
  const auto before = std::filesystem::file_size(folder.file("take.sdw"));
  std::ostringstream out, err;
  EXPECT_EQ(sonarod::converter::run_command_line({"--format", "mxl", folder.file("take.sdw"), "-o", folder.file("take.sdw")}, out, err), 1);
  EXPECT_NE(err.str().find("is the input file"), std::string::npos) << err.str();
  EXPECT_EQ(std::filesystem::file_size(folder.file("take.sdw")), before);
}

// Only the last extension is replaced: take.one.sdw becomes take.one.mid, not take.mid.
TEST(CommandLine, ProposesTheMidiNameBesideTheDrawing) {
  test_support::ScratchFolder folder;
  DrawingBuilder(20).mark(40, 1, 5, 4).write(folder.file("take.one.sdw"));
  std::ostringstream out, err;
  ASSERT_EQ(sonarod::converter::run_command_line({folder.file("take.one.sdw")}, out, err), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(folder.file("take.one.mid")));
}

// Options before the -- keep their effect, and the limit of one input still holds after it: two
// names are refused.
TEST(CommandLine, TwoDashesEndTheOptions) {
  std::string error;
  const auto line = sonarod::converter::parse_command_line({"--metre", "--", "-take.sdw"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->input, "-take.sdw");
  EXPECT_EQ(line->output, "-take.mid");
  EXPECT_TRUE(line->options.metre_mode);

  const auto named = sonarod::converter::parse_command_line({"-o", "x.mid", "--", "-o"}, error);
  ASSERT_TRUE(named) << error;
  EXPECT_EQ(named->input, "-o") << "after -- even -o is a file name";
  EXPECT_EQ(named->output, "x.mid");

  EXPECT_FALSE(sonarod::converter::parse_command_line({"--", "a.sdw", "b.sdw"}, error));
  EXPECT_TRUE(sonarod::converter::parse_command_line({"a.sdw", "--"}, error)) << "a trailing -- is harmless";

  // And on a real file whose name begins with a dash.
  test_support::ScratchFolder folder;
  DrawingBuilder(20).mark(40, 1, 5, 4).write(folder.file("-take.sdw"));
  // The argument has to begin with the dash itself, which a full path would hide, so the run takes
  // place inside the scratch folder. The working folder belongs to the whole process and is
  // therefore put back before the checks.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  std::ostringstream out, err;
  const int status = sonarod::converter::run_command_line({"--", "-take.sdw"}, out, err);
  std::filesystem::current_path(before);
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(folder.file("-take.mid")));
}

TEST(CommandLine, HelpNamesTheExitStatuses) {
  std::ostringstream out, err;
  EXPECT_EQ(sonarod::converter::run_command_line({"--help"}, out, err), 0);
  const std::string help = out.str();
  EXPECT_NE(help.find("exit status"), std::string::npos) << help;
  // The spaces around each entry match the indented table of the help text, so a digit elsewhere
  // in it does not count.
  for (const char* line : {"  0  ", "  1  ", "  2  ", "  --  "}) EXPECT_NE(help.find(line), std::string::npos) << line;
  for (const char* format : {"--format midi|musicxml|mxl", ".musicxml", ".mxl"}) {
    EXPECT_NE(help.find(format), std::string::npos) << format;
  }
  EXPECT_EQ(err.str(), "");
}

// Reads in binary mode so that the bytes are compared unchanged. A file that cannot be opened
// gives an empty string.
std::string content_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// `sdw2mid x.sdw -o x.sdw` wrote the MIDI file over the drawing; `-o` onto a link replaced the
// link with a file; `-o` onto a FIFO or device node replaced the node.
TEST(CommandLine, NeverReplacesTheInputALinkOrASpecialFile) {
  struct Case {
    const char* what;
    // Called only after in.sdw has been written, since some cases link to it; creates whatever the
    // output path should already be.
    std::function<std::string(const test_support::ScratchFolder&)> make_output;  // returns the -o value
    int status;
    const char* reason;  // on standard error; empty when written
  };
  const Case cases[] = {
      {"the input by its own name", [](const auto& f) { return f.file("in.sdw"); }, 1, "is the input file"},
      {"the input by another spelling of its path",
       [](const auto& f) { return (f.path() / "." / "in.sdw").string(); }, 1, "is the input file"},
      {"a hard link to the input",
       [](const auto& f) {
         std::filesystem::create_hard_link(f.file("in.sdw"), f.file("hard.mid"));
         return f.file("hard.mid");
       },
       1, "is the input file"},
      {"a symbolic link to the input",
       [](const auto& f) {
         // The link's target is relative and is resolved from the folder of the link, so it names
         // the in.sdw beside it.
         std::filesystem::create_symlink("in.sdw", f.file("link.mid"));
         return f.file("link.mid");
       },
       1, "is the input file"},
      {"a FIFO",
       [](const auto& f) {
         test_support::make_fifo(f.file("fifo.mid"));
         return f.file("fifo.mid");
       },
       1, "not a regular file"},
      {"a link to a device node",
       [](const auto& f) {
         std::filesystem::create_symlink("/dev/null", f.file("null.mid"));
         return f.file("null.mid");
       },
       1, "not a regular file"},
      {"a link to another MIDI file: that file is replaced, the link stays",
       [](const auto& f) {
         std::filesystem::create_directory(f.file("takes"));
         // The old content does not begin with MThd, so finding that afterwards proves that the
         // linked file was rewritten.
         std::ofstream(f.file("takes/old.mid")) << "old";
         std::filesystem::create_symlink("takes/old.mid", f.file("song.mid"));
         return f.file("song.mid");
       },
       0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchFolder folder;
    DrawingBuilder(20).mark(40, 1, 5, 4).write(folder.file("in.sdw"));
    const std::string drawing = content_of(folder.file("in.sdw"));
    const std::string output = c.make_output(folder);
    struct stat before {};
    // lstat looks at the link itself, not at what it names. Comparing only the S_IFMT bits catches
    // a link or FIFO that became a regular file, while size and times are free to change.
    ASSERT_EQ(::lstat(output.c_str(), &before), 0);
    std::ostringstream out, err;
    EXPECT_EQ(sonarod::converter::run_command_line({folder.file("in.sdw"), "-o", output}, out, err), c.status);
    EXPECT_EQ(content_of(folder.file("in.sdw")), drawing) << "the drawing is untouched";
    struct stat after {};
    ASSERT_EQ(::lstat(output.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the output keeps its kind (link, FIFO, file)";
    if (c.status == 0) {
      EXPECT_EQ(out.str(), "出力しました: " + output + "\n") << "the name given, not the file the link names";
      EXPECT_EQ(content_of(output).substr(0, 4), "MThd") << "the file the link names holds the MIDI file";
      EXPECT_TRUE(std::filesystem::is_symlink(output));
    } else {
      // Two lines are expected: the reason with the path as it was given, then the same general
      // message as for an output in a folder that does not exist.
      EXPECT_EQ(err.str(), "sdw2mid: " + output + ": " + c.reason + "\nファイルの出力に失敗しました\n");
      EXPECT_EQ(out.str(), "");
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".sonarod-part-"), std::string::npos) << "a temporary file is left";
    }
  }
}

// A FIFO given as the drawing used to hang sdw2mid in open() for good.
TEST(CommandLine, AFifoAsTheDrawingIsRefusedAtOnce) {
  test_support::ScratchFolder folder;
  const std::string fifo = folder.file("in.sdw");
  ASSERT_TRUE(test_support::make_fifo(fifo));
  std::ostringstream out, err;
  // Differs from the expected 1, so a run that never set it cannot pass the check below.
  int status = -1;
  // Opening a FIFO for reading normally waits until something opens it for writing, and nothing in
  // this test does so. The time limit turns such a wait into a failed check.
  EXPECT_TRUE(test_support::returns_within(
      [&] { status = sonarod::converter::run_command_line({fifo, "-o", folder.file("out.mid")}, out, err); }, fifo));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str(), "ファイルが正常に読めません\n");
  EXPECT_FALSE(std::filesystem::exists(folder.file("out.mid")));
}

}  // namespace
