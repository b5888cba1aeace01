// Files we write, read back by midicsv, a Standard MIDI File reader independent of our writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "converter/core/midi_writer.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;
using Lines = std::vector<std::string>;

struct PipeCloser {
  void operator()(std::FILE* pipe) const { ::pclose(pipe); }
};

// midicsv's listing of `path`, one event a line: track, tick, event, values.
Lines midicsv_listing(const std::string& path) {
  std::unique_ptr<std::FILE, PipeCloser> pipe(::popen(("midicsv '" + path + "' 2>&1").c_str(), "r"));
  Lines lines;
  if (!pipe) return lines;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Lines of_track(const Lines& lines, int track) {
  Lines result;
  const std::string prefix = std::to_string(track) + ", ";
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) result.push_back(line);
  }
  return result;
}

Lines written_listing(const sonarod::converter::Drawing& drawing, const sonarod::converter::ConversionOptions& options) {
  test_support::ScratchFolder folder;
  const std::string path = folder.file("song.mid");
  EXPECT_TRUE(sonarod::converter::write_midi(path, drawing, options));
  return midicsv_listing(path);
}

TEST(Midicsv, ReadsTheFreeTimeFile) {
  const Lines lines = written_listing(DrawingBuilder(100).mark(36, 10, 19, 1).program(1, 41).drawing(), {});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "0, 0, Header, 1, 9, 480");
  EXPECT_EQ(lines.back(), "0, 0, End_of_file");
  EXPECT_EQ(of_track(lines, 1), (Lines{"1, 0, Start_track", "1, 0, Tempo, 500000", "1, 3360, End_track"}));
  EXPECT_EQ(of_track(lines, 2), (Lines{"2, 0, Start_track", "2, 100, Control_c, 0, 7, 127",
                                       "2, 120, Control_c, 0, 39, 127", "2, 140, Program_c, 0, 41",
                                       "2, 1152, Note_on_c, 0, 69, 110", "2, 1344, Note_off_c, 0, 69, 0",
                                       "2, 3360, End_track"}));
  for (int track = 3; track <= 9; ++track) {
    const int channel = track - 2;
    const int at = 100 * (track - 1);
    EXPECT_EQ(of_track(lines, track),
              (Lines{std::to_string(track) + ", 0, Start_track",
                     std::to_string(track) + ", " + std::to_string(at) + ", Control_c, " + std::to_string(channel) + ", 7, 127",
                     std::to_string(track) + ", " + std::to_string(at + 20) + ", Control_c, " + std::to_string(channel) + ", 39, 127",
                     std::to_string(track) + ", " + std::to_string(at + 40) + ", Program_c, " + std::to_string(channel) + ", " +
                         std::to_string(channel),
                     std::to_string(track) + ", 3360, End_track"}));
  }
}

TEST(Midicsv, ReadsTheMetreFileWithTempoChanges) {
  // 3/4 at 240 ticks: beats 50 frames apart, then a tempo line, then beats 25 frames apart.
  const sonarod::converter::Drawing drawing = DrawingBuilder(400)
                                   .line(100, 1).line(150, 1).line(200, 1).line(250, 5).line(275, 1).line(300, 1)
                                   .mark(40, 150, 160, 9)
                                   .mark(41, 240, 300, 2)
                                   .drawing();
  sonarod::converter::ConversionOptions options;
  options.metre_mode = true;
  options.time_base = 240;
  options.numerator = 3;
  options.line_unit = sonarod::converter::LineUnit::Beat;
  options.tempo_changes = true;
  options.tempo_colour = 5;
  const Lines lines = written_listing(drawing, options);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "0, 0, Header, 1, 9, 240");
  // Bars of 720 ticks: the music starts at 1440; beats at 1440, 1680, 1920, 2160 (tempo line),
  // 2400, 2640; the end one bar after the last line, at 3360.
  EXPECT_EQ(of_track(lines, 1), (Lines{"1, 0, Start_track", "1, 0, Tempo, 500000", "1, 20, Time_signature, 3, 2, 24, 8",
                                       "1, 1440, Tempo, 1000000", "1, 2160, Tempo, 500000", "1, 3360, End_track"}));
  // Colour 9 on track 1 from frame 150 (1680) to frame 161 (1680 + 11 × 4.8 = 1732.8); colour 2 on
  // track 2 from frame 240 (1920 + 40 × 4.8 = 2112) to the last line (2640).
  EXPECT_EQ(of_track(lines, 2)[4], "2, 1680, Note_on_c, 0, 73, 110");
  EXPECT_EQ(of_track(lines, 2)[5], "2, 1733, Note_off_c, 0, 73, 0");
  EXPECT_EQ(of_track(lines, 3)[4], "3, 2112, Note_on_c, 1, 74, 110");
  EXPECT_EQ(of_track(lines, 3)[5], "3, 2640, Note_off_c, 1, 74, 0");
  EXPECT_EQ(of_track(lines, 3)[6], "3, 3360, End_track");
}

TEST(Midicsv, ReadsALongTrack) {
  // A trill on every frame of the longest drawing: far more than 100000 bytes in track 1.
  DrawingBuilder builder(60001);
  for (int frame = 0; frame < 60000; ++frame) builder.mark(36, frame, frame, frame % 2 ? 1 : 9);
  const Lines notes = of_track(written_listing(builder.drawing(), {}), 2);
  // Start, set-up, 60000 note-ons and 60000 note-offs, the end of track.
  ASSERT_EQ(notes.size(), 1u + 3u + 120000u + 1u);
  EXPECT_EQ(notes[4], "2, 960, Note_on_c, 0, 69, 110");
  EXPECT_EQ(notes[5], "2, 979, Note_off_c, 0, 69, 0");
  EXPECT_EQ(notes[6], "2, 979, Note_on_c, 0, 69, 110");
  // Frame 60000 (960 + 60000 × 19.2) closes the drawing; the end is 60001 frames and a beat on.
  EXPECT_EQ(notes[notes.size() - 2], "2, 1152960, Note_off_c, 0, 69, 0");
  EXPECT_EQ(notes.back(), "2, 1153459, End_track");
}

TEST(Midicsv, ReadsALimitedTempo) {
  // One sixteenth in 6 s is 24000000 µs a quarter note, more than three bytes hold.
  sonarod::converter::ConversionOptions options;
  options.metre_mode = true;
  options.numerator = 1;
  options.denominator_power = 4;
  options.line_unit = sonarod::converter::LineUnit::Beat;
  const Lines tempo = of_track(written_listing(DrawingBuilder(400).line(0, 1).line(300, 1).drawing(), options), 1);
  EXPECT_EQ(tempo, (Lines{"1, 0, Start_track", "1, 0, Tempo, 500000", "1, 20, Time_signature, 1, 4, 24, 8",
                          "1, 960, Tempo, 16777215", "1, 1200, End_track"}));
}

}  // namespace
