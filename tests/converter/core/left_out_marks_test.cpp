// Marks outside the first and last rhythm lines are not written in metre mode; the count the user is
// told must be exactly the marks the file lacks.
#include <gtest/gtest.h>

#include <sstream>

#include "converter/core/command_line.h"
#include "converter/core/conversion.h"
#include "converter/core/timeline.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;
using sonarod::converter::ConversionOptions;

ConversionOptions metre_options() {
  ConversionOptions options;
  options.metre_mode = true;
  return options;
}

// The note-ons the conversion writes, over every track.
int notes_written(const sonarod::converter::Drawing& drawing, const ConversionOptions& options) {
  const auto timeline = sonarod::converter::build_timeline(drawing, options);
  if (!timeline) return 0;
  int count = 0;
  for (const auto& track : timeline->track_notes)
    for (const auto& event : track) count += event.on;
  return count;
}

// Lines at 3, 6, 9 and 12 s, a melody over the whole minute: one mark every second, 0.5 s long.
DrawingBuilder minute_of_melody() {
  DrawingBuilder drawing(3000);
  for (int frame : {150, 300, 450, 600}) drawing.line(frame, 1);
  for (int second = 0; second < 60; ++second) drawing.mark(30 + second % 12, second * 50, second * 50 + 24, 1);
  return drawing;
}

TEST(LeftOutMarks, CountsWhatTheFileLacks) {
  struct Case {
    const char* what;
    DrawingBuilder drawing;
    ConversionOptions options;
    int left_out;
  };
  const Case cases[] = {
      // Marks at 3, 4, ..., 11 s lie between the lines; 12 s starts on the last line.
      {"a melody over a minute, lines at 3 to 12 s", minute_of_melody(), metre_options(), 51},
      {"free time writes everything", minute_of_melody(), ConversionOptions{}, 0},
      {"across the first line is written shortened, before it left out",
       DrawingBuilder(100).line(20, 1).line(60, 1).mark(40, 10, 25, 1).mark(41, 2, 19, 2), metre_options(), 1},
      {"ending on the last line is written, starting on it left out",
       DrawingBuilder(100).line(20, 1).line(60, 1).mark(40, 50, 60, 1).mark(41, 60, 70, 2), metre_options(), 1},
      {"two colours one after the other in one column are two marks",
       DrawingBuilder(100).line(20, 1).line(60, 1).mark(40, 70, 74, 1).mark(40, 75, 80, 9), metre_options(), 2},
      {"lines of another colour do not count",
       DrawingBuilder(100).line(20, 1).line(60, 1).line(90, 3).mark(40, 70, 80, 1), metre_options(), 1},
      {"tempo lines are rhythm lines",
       DrawingBuilder(100).line(20, 1).line(60, 1).line(90, 3).mark(40, 70, 80, 1),
       [] {
         ConversionOptions o = metre_options();
         o.tempo_changes = true;
         o.tempo_colour = 3;
         return o;
       }(),
       0},
      {"fewer than two lines: nothing is converted, nothing counted",
       DrawingBuilder(100).line(20, 1).mark(40, 1, 5, 1), metre_options(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int left_out = sonarod::converter::marks_left_out(c.drawing.drawing(), c.options);
    EXPECT_EQ(left_out, c.left_out);
    if (sonarod::converter::count_rhythm_lines(c.drawing.drawing(), c.options) >= 2 || !c.options.metre_mode) {
      // Every mark the count leaves out is a note the file lacks, and no other.
      ConversionOptions free_time = c.options;
      free_time.metre_mode = false;
      EXPECT_EQ(notes_written(c.drawing.drawing(), c.options) + left_out,
                notes_written(c.drawing.drawing(), free_time));
    }
  }
}

TEST(LeftOutMarks, TheMessageNamesTheCountOnlyWhenThereAreAny) {
  EXPECT_EQ(sonarod::converter::left_out_message(0), "");
  EXPECT_EQ(sonarod::converter::left_out_message(51),
            std::string(sonarod::converter::MessageMarksLeftOut) + ": 51");
}

// Written all the same: exit 0 with the usual message on standard output, the count on standard
// error, where a script sees it without mistaking it for a failure.
TEST(LeftOutMarks, TheCommandLineWritesAndSaysHowManyOnStandardError) {
  test_support::ScratchFolder folder;
  minute_of_melody().write(folder.file("melody.sdw"));
  std::ostringstream out, err;
  EXPECT_EQ(sonarod::converter::run_command_line({"--metre", folder.file("melody.sdw")}, out, err), 0);
  EXPECT_EQ(out.str(), sonarod::converter::written_message(folder.file("melody.mid")) + "\n");
  EXPECT_EQ(err.str(), sonarod::converter::left_out_message(51) + "\n");

  std::ostringstream free_out, free_err;
  EXPECT_EQ(sonarod::converter::run_command_line({folder.file("melody.sdw")}, free_out, free_err), 0);
  EXPECT_EQ(free_err.str(), "") << "free time leaves nothing out";
}

}  // namespace
