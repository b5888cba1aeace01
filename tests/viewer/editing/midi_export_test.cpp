// The MIDI export of the viewer writes the very file sdw2mid writes from the same drawing with the
// same options: each case saves the drawing on screen as a drawing file, runs sdw2mid's command
// line on it, exports the on-screen drawing, and compares the two files byte for byte.
#include "viewer/editing/midi_export.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/core/command_line.h"
#include "converter/core/conversion.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/editing/drawing_fixture.h"
#include "viewer/editing/drawing_file.h"

namespace sonarod::viewer {
namespace {

// A file that cannot be opened gives an empty string, not an error, so a comparison of two files
// read this way also needs a check that something was written.
std::string read_all(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// sdw2mid's arguments for `o`.
std::vector<std::string> command_line_of(const converter::ConversionOptions& o, const std::string& input,
                                         const std::string& output) {
  std::vector<std::string> args = {"--timebase", std::to_string(o.time_base)};
  if (o.metre_mode) {
    // The signature is passed written out: the six-eight case holds numerator 6 and power 3 and
    // goes out as 6/8. In free time none of these arguments is passed.
    args.insert(
        args.end(),
        {"--metre", "--signature", std::to_string(o.numerator) + "/" + std::to_string(o.denominator()),
         "--per-line", o.line_unit == converter::LineUnit::Beat ? "beat" : "bar", "--rhythm-colour",
         std::to_string(o.rhythm_colour), "--quantize", std::to_string(o.quantize)});
    // --tempo-colour is the only argument that tells sdw2mid of tempo changes, so it is left out
    // when they are off, even though metre() always fills tempo_colour in.
    if (o.tempo_changes) args.insert(args.end(), {"--tempo-colour", std::to_string(o.tempo_colour)});
  }
  args.insert(args.end(), {input, "-o", output});
  return args;
}

// One set of options to compare. The name becomes the end of the test's name, where GoogleTest
// takes only letters, digits and underscores and wants no name twice.
struct ExportCase {
  const char* name;
  converter::ConversionOptions options;
};

void PrintTo(const ExportCase& c, std::ostream* out) {
  *out << c.name;
}

// `power` is the exponent of the denominator, 2 for quarters and 3 for eighths. The two colours
// are fixed to those SetUp draws in column 0: 1 for the rhythm lines, 10 for the tempo line.
converter::ConversionOptions metre(int numerator, int power, converter::LineUnit unit, int time_base,
                                   int quantize, bool tempo_changes) {
  converter::ConversionOptions o;
  o.metre_mode = true;
  o.numerator = numerator;
  o.denominator_power = power;
  o.line_unit = unit;
  o.time_base = time_base;
  o.quantize = quantize;
  o.rhythm_colour = 1;
  o.tempo_changes = tempo_changes;
  o.tempo_colour = 10;
  return o;
}

// Serves both kinds of test: TEST_P reads its options with GetParam(), while the TEST_F tests on
// this fixture have no parameter and must not call it.
class MidiExport : public drawing_test::DrawingModel, public ::testing::WithParamInterface<ExportCase> {
 protected:
  void SetUp() override {
    open_file_of(600);
    session.recording.drawing_path = folder.file("song.sdw");
    // Black lines every 50 frames, a red tempo line at 300; a melody on channels 1 and 3, one mark
    // still selected (the export, like saving, leaves the flag out); programs of channels 1..8.
    for (int f = 20; f < 600; f += 50) session.drawing[f][0] = 1;
    // Frame 300 lies between the black lines at 270 and 320, so no rhythm line is overwritten: 12
    // black lines, from 20 to 570, and one red line remain.
    session.drawing[300][0] = 10;
    const int notes[] = {36, 38, 40, 41, 43, 45, 47, 48};
    for (int i = 0; i < 8; ++i) {
      // Each mark is 37 frames long and starts 60 after the one before, which leaves 23 empty
      // frames between them. The first covers 25 to 61, the last 445 to 481, so all eight lie
      // between the first and the last rhythm line.
      for (int f = 25 + 60 * i; f < 25 + 60 * i + 37; ++f)
        session.drawing[f][notes[i]] = std::uint8_t(i % 2 ? 3 : 11);
    }
    for (int f = 400; f < 410; ++f) session.drawing[f][20] |= SelectedFlag;
    for (int f = 400; f < 410; ++f) session.drawing[f][20] = 2 | SelectedFlag;
    session.midi.program[1] = 73;
    session.midi.program[3] = 40;
  }
  test_support::ScratchFolder folder;
};

TEST_P(MidiExport, WritesTheFileSdw2midWritesFromTheSameDrawing) {
  const converter::ConversionOptions& options = GetParam().options;
  const std::string saved = folder.file("saved.sdw");
  // Saved under another name than session.recording.drawing_path: the MIDI bytes may not depend on
  // the name of the drawing.
  write_all(saved, drawing_file_bytes(session));
  std::ostringstream out, err;
  ASSERT_EQ(
      converter::run_command_line(command_line_of(options, saved, folder.file("sdw2mid.mid")), out, err), 0)
      << out.str() << err.str();

  EXPECT_EQ(midi_export_refusal(session, options), "");
  EXPECT_EQ(export_midi(session, folder.file("viewer.mid"), options), "出力しました: " + folder.file("viewer.mid"));
  const std::string written = read_all(folder.file("viewer.mid"));
  // Guards the comparison below, which two empty or unreadable files would pass.
  EXPECT_GT(written.size(), 100u);
  EXPECT_EQ(written, read_all(folder.file("sdw2mid.mid")));
}

// Free time with the default and with another time base, then metre mode by bar, by beat with
// quantizing, and with tempo changes, so that each branch of command_line_of is taken.
INSTANTIATE_TEST_SUITE_P(Options, MidiExport,
                         ::testing::Values(ExportCase{"free_time", converter::ConversionOptions{}},
                                           ExportCase{"free_time_960",
                                                      [] {
                                                        converter::ConversionOptions o;
                                                        o.time_base = 960;
                                                        return o;
                                                      }()},
                                           ExportCase{"four_four_bar_per_line",
                                                      metre(4, 2, converter::LineUnit::Bar, 480, 1, false)},
                                           ExportCase{"six_eight_beat_per_line_quantised",
                                                      metre(6, 3, converter::LineUnit::Beat, 240, 60, false)},
                                           ExportCase{"tempo_change_at_the_red_line",
                                                      metre(3, 2, converter::LineUnit::Beat, 120, 1, true)}),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(MidiExport, AScoreNameWritesTheScoreSdw2midWrites) {
  // The drawing saved under its own name, so that both scores carry the same title.
  write_all(session.recording.drawing_path, drawing_file_bytes(session));
  // No option is passed on the command line either, so the test also needs sdw2mid's own defaults
  // to agree with a default ConversionOptions.
  const converter::ConversionOptions options;
  for (const std::string extension : {".musicxml", ".mxl"}) {
    std::ostringstream out, err;
    ASSERT_EQ(converter::run_command_line({session.recording.drawing_path, "-o", folder.file("sdw2mid" + extension)},
                                          out, err),
              0)
        << err.str();
    EXPECT_EQ(export_midi(session, folder.file("viewer" + extension), options),
              converter::written_message(folder.file("viewer" + extension)));
    const std::string written = read_all(folder.file("viewer" + extension));
    // An .mxl file is a ZIP archive, which starts with PK, and an XML text starts with its
    // declaration. This also fails on an empty file, which the comparison alone would let pass if
    // both were missing.
    EXPECT_EQ(written.substr(0, 2), extension == ".mxl" ? "PK" : "<?");
    EXPECT_EQ(written, read_all(folder.file("sdw2mid" + extension))) << extension;
  }
}

// The marks before the first rhythm line (frame 20) and from the last (570) on are not exported;
// the dialog's line and the message after writing say how many.
TEST_F(MidiExport, SaysHowManyMarksLieOutsideTheRhythmLines) {
  for (int f = 2; f <= 10; ++f) session.drawing[f][50] = 1;
  for (int f = 580; f <= 590; ++f) session.drawing[f][51] = 4;
  const converter::ConversionOptions options = metre(4, 2, converter::LineUnit::Bar, 480, 1, false);
  // Marks are counted, not cells: the 9 frames in column 50 and the 11 in column 51 give 2.
  EXPECT_EQ(midi_export_left_out(session, options), converter::left_out_message(2));
  EXPECT_EQ(midi_export_left_out(session, converter::ConversionOptions{}), "") << "free time writes them all";
  EXPECT_EQ(export_midi(session, folder.file("a.mid"), options),
            "出力しました: " + folder.file("a.mid") + "\n" + converter::left_out_message(2));
  EXPECT_EQ(export_midi(session, folder.file("b.mid"), converter::ConversionOptions{}),
            converter::written_message(folder.file("b.mid")));
}

TEST_F(MidiExport, ExportsTheDrawingOnScreenNotTheSavedFile) {
  write_all(session.recording.drawing_path, "an older drawing file");
  const converter::ConversionOptions options;
  ASSERT_EQ(export_midi(session, folder.file("a.mid"), options), converter::written_message(folder.file("a.mid")));
  session.drawing[590][60] = 4;  // a change that is not saved
  ASSERT_EQ(export_midi(session, folder.file("b.mid"), options), converter::written_message(folder.file("b.mid")));
  EXPECT_NE(read_all(folder.file("a.mid")), read_all(folder.file("b.mid")));
  EXPECT_EQ(read_all(session.recording.drawing_path), "an older drawing file");
}

TEST_F(MidiExport, RefusesTooFewRhythmLinesWithTheConvertersMessage) {
  converter::ConversionOptions options = metre(4, 2, converter::LineUnit::Bar, 480, 1, false);
  options.rhythm_colour = 10;  // one red line only
  EXPECT_EQ(midi_export_refusal(session, options), "リズムを示す縦線が２本未満です");
  EXPECT_EQ(export_midi(session, folder.file("x.mid"), options), "リズムを示す縦線が２本未満です");
  // A refused export leaves no file, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(folder.file("x.mid")));
  options.tempo_changes = true;  // the tempo line counts as a rhythm line
  // With the colours exchanged, the 12 black lines are tempo lines and join the one red rhythm
  // line, which is enough.
  options.tempo_colour = 1;
  EXPECT_EQ(midi_export_refusal(session, options), "");
}

TEST_F(MidiExport, AFolderThatCannotBeWrittenGivesTheConvertersMessageAndKeepsTheOldFile) {
  EXPECT_EQ(export_midi(session, folder.file("no-such-folder/x.mid"), {}), "ファイルの出力に失敗しました");

  const std::string locked = folder.file("locked");
  std::filesystem::create_directory(locked);
  const std::string old_file = locked + "/song.mid";
  write_all(old_file, "the MIDI file of yesterday");
  // Making or renaming a file needs write permission on its folder, so that is what is taken away.
  // Others keep read and execute because the child below may run as a user who does not own the
  // folder.
  std::filesystem::permissions(locked,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                   std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  // The superuser writes anywhere: then the export runs as an ordinary user in a child process.
  // Its exit status: 0 the converter's failure message, 1 another result, 3 no user switch.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once setuid has given up the superuser, the process may no longer
    // change its group. _exit leaves at once, so the child runs neither the fixture's clean-up nor
    // GoogleTest's report.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    ::_exit(export_midi(session, old_file, {}) == "ファイルの出力に失敗しました" ? 0 : 1);
  }
  int status = 0;
  // The child must have ended before the permissions come back, or its export could succeed.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  // WEXITSTATUS means something only for a child that exited by itself; one killed by a signal
  // stops the test here, after the folder is writable again.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_all(old_file), "the MIDI file of yesterday");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), {}), 1) << "no temporary file left";
}

}  // namespace
}  // namespace sonarod::viewer
