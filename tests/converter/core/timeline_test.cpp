// The tick, tempo and note arithmetic of a conversion. Each case says what the user would hear if
// the arithmetic were off.
#include <gtest/gtest.h>

#include "converter/core/tick_arithmetic.h"
#include "converter/core/timeline.h"
#include "tests/converter/drawing_builder.h"

namespace {

using converter_test::DrawingBuilder;
using sonarod::converter::NoteEvent;

sonarod::converter::ConversionOptions metre(int time_base, int numerator, int denominator_power, sonarod::converter::LineUnit unit) {
  sonarod::converter::ConversionOptions options;
  options.metre_mode = true;
  options.time_base = time_base;
  options.numerator = numerator;
  options.denominator_power = denominator_power;
  options.line_unit = unit;
  return options;
}

TEST(TickArithmetic, RoundsHalfwayToEven) {
  struct Case {
    std::int64_t numerator, denominator, rounded;
  };
  for (const Case& c : {Case{5, 2, 2}, Case{7, 2, 4}, Case{3, 2, 2}, Case{1, 2, 0}, Case{10, 4, 2}, Case{11, 4, 3},
                        Case{9, 4, 2}, Case{0, 7, 0}, Case{4'800'000'000, 3, 1'600'000'000}}) {
    EXPECT_EQ(sonarod::converter::divide_rounded(c.numerator, c.denominator), c.rounded) << c.numerator << "/" << c.denominator;
  }
  // Quantising to 720 ticks: a note exactly between two steps goes to the even multiple.
  EXPECT_EQ(sonarod::converter::quantized_tick(1080, 720), 1440);
  EXPECT_EQ(sonarod::converter::quantized_tick(1800, 720), 1440);
  EXPECT_EQ(sonarod::converter::quantized_tick(360, 720), 0);
  EXPECT_EQ(sonarod::converter::quantized_tick(1081, 720), 1440);
  EXPECT_EQ(sonarod::converter::quantized_tick(1079, 720), 720);
}

// At the fixed 120 quarter notes a minute a frame of 20 ms is 0.04 quarter notes. A tick off here
// makes the melody drift against the recording it was drawn on.
TEST(FrameTicks, FreeTimeRunsAtTheFixedTempo) {
  struct Case {
    int time_base;
    int frame;
    std::int64_t tick;
  };
  const sonarod::converter::Drawing drawing = DrawingBuilder(100).drawing();
  for (const Case& c : {Case{480, 0, 960}, Case{480, 10, 1152}, Case{480, 1, 979}, Case{480, 99, 2861},
                        Case{120, 0, 960}, Case{120, 1, 965}, Case{120, 3, 974}, Case{960, 1, 998}, Case{960, 99, 4762},
                        Case{240, 2, 979}}) {
    sonarod::converter::ConversionOptions options;
    options.time_base = c.time_base;
    const auto ticks = sonarod::converter::frame_ticks(drawing, options);
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->tick[std::size_t(c.frame)], c.tick) << "time base " << c.time_base << ", frame " << c.frame;
  }
  sonarod::converter::ConversionOptions options;
  const auto ticks = sonarod::converter::frame_ticks(drawing, options);
  EXPECT_EQ(ticks->first_line, 0);
  EXPECT_EQ(ticks->last_line, 99);
  EXPECT_EQ(ticks->end_tick, 960 + 1920 + 480) << "100 frames are 2 s, four beats, plus one beat of silence";
}

// Rhythm lines at frames 100, 150 and 200 in 4/4 at time base 480: each gap becomes one beat (or
// one bar). If the interpolation were off, notes between the lines would land off the beat.
TEST(FrameTicks, MetreModeTurnsEveryGapIntoOneInterval) {
  const sonarod::converter::Drawing drawing = DrawingBuilder(300).line(100, 1).line(150, 1).line(200, 1).line(250, 2).drawing();
  struct Case {
    sonarod::converter::LineUnit unit;
    int frame;
    std::int64_t tick;
  };
  for (const Case& c : {Case{sonarod::converter::LineUnit::Beat, 100, 1920}, Case{sonarod::converter::LineUnit::Beat, 125, 2160},
                        Case{sonarod::converter::LineUnit::Beat, 150, 2400}, Case{sonarod::converter::LineUnit::Beat, 151, 2410},
                        Case{sonarod::converter::LineUnit::Beat, 200, 2880}, Case{sonarod::converter::LineUnit::Bar, 125, 2880},
                        Case{sonarod::converter::LineUnit::Bar, 150, 3840}, Case{sonarod::converter::LineUnit::Bar, 200, 5760}}) {
    const auto ticks = sonarod::converter::frame_ticks(drawing, metre(480, 4, 2, c.unit));
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->tick[std::size_t(c.frame)], c.tick) << "frame " << c.frame;
  }
  const auto ticks = sonarod::converter::frame_ticks(drawing, metre(480, 4, 2, sonarod::converter::LineUnit::Beat));
  EXPECT_EQ(ticks->first_line, 100);
  EXPECT_EQ(ticks->last_line, 200) << "the line of another colour at 250 is no rhythm line";
  EXPECT_EQ(ticks->start_tick, 1920) << "the music starts on the first bar line after the set-up";
  EXPECT_EQ(ticks->end_tick, 4800);

  // 3/8 at time base 120: a bar is 180 ticks, so the music starts at 900.
  const auto three_eight = sonarod::converter::frame_ticks(drawing, metre(120, 3, 3, sonarod::converter::LineUnit::Bar));
  EXPECT_EQ(three_eight->start_tick, 900);
  EXPECT_EQ(three_eight->tick[150], 1080);
  EXPECT_EQ(three_eight->end_tick, 1260 + 180);

  EXPECT_FALSE(sonarod::converter::frame_ticks(DrawingBuilder(300).line(100, 1).drawing(), metre(480, 4, 2, sonarod::converter::LineUnit::Beat)))
      << "one rhythm line gives no time";
}

// The tempo is the average spacing of the lines. Wrong by a factor and the file plays at another
// speed than the recording.
TEST(TempoChanges, AverageTempoOfEachStretch) {
  struct Case {
    const char* what;
    sonarod::converter::Drawing drawing;
    sonarod::converter::ConversionOptions options;
    std::vector<std::pair<std::int64_t, std::int64_t>> changes;  // tick, microseconds per quarter
  };
  const sonarod::converter::Drawing three_lines = DrawingBuilder(300).line(100, 1).line(150, 1).line(200, 1).drawing();
  // Beats at 0, 50, 100, 150; a tempo line at 200; then beats 25 frames apart.
  const sonarod::converter::Drawing with_tempo_line =
      DrawingBuilder(300).line(0, 1).line(50, 1).line(100, 1).line(150, 1).line(200, 3).line(225, 1).line(250, 1)
          .drawing();
  sonarod::converter::ConversionOptions tempo_on = metre(480, 4, 2, sonarod::converter::LineUnit::Beat);
  tempo_on.tempo_changes = true;
  tempo_on.tempo_colour = 3;
  sonarod::converter::ConversionOptions sixteen_one = metre(480, 16, 0, sonarod::converter::LineUnit::Bar);
  std::vector<Case> cases = {
      {"one beat a second", three_lines, metre(480, 4, 2, sonarod::converter::LineUnit::Beat), {{1920, 1000000}}},
      {"one bar a second", three_lines, metre(480, 4, 2, sonarod::converter::LineUnit::Bar), {{1920, 250000}}},
      {"two stretches", with_tempo_line, tempo_on, {{1920, 1000000}, {1920 + 4 * 480, 500000}}},
      {"tempo colour ignored without tempo changes", with_tempo_line, metre(480, 4, 2, sonarod::converter::LineUnit::Beat),
       {{1920, 1000000}}},
      // 16/1 with a bar on every frame: 5000 / 16 = 312.5 microseconds, halfway, to the even 312.
      {"halfway tempo to even", DrawingBuilder(3).line(0, 1).line(1, 1).line(2, 1).drawing(), sixteen_one,
       {{30720, 312}}},
  };
  for (const Case& c : cases) {
    const auto ticks = sonarod::converter::frame_ticks(c.drawing, c.options);
    ASSERT_TRUE(ticks) << c.what;
    const auto changes = sonarod::converter::tempo_changes(c.drawing, c.options, *ticks);
    ASSERT_EQ(changes.size(), c.changes.size()) << c.what;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].tick, c.changes[i].first) << c.what;
      EXPECT_EQ(changes[i].microseconds_per_quarter, c.changes[i].second) << c.what;
    }
  }
}

std::vector<NoteEvent> track_notes(const sonarod::converter::Drawing& drawing, const sonarod::converter::ConversionOptions& options, int track) {
  const auto timeline = sonarod::converter::build_timeline(drawing, options);
  EXPECT_TRUE(timeline);
  return timeline ? timeline->track_notes[std::size_t(track - 1)] : std::vector<NoteEvent>{};
}

// Quantising to 960 ticks with beats of 480: every frame up to the middle of the first beat pair
// rounds to tick 1920 and merges into one. A grace note that ends before the end of such a run is
// gone; a note that reaches it sounds from the merged frame.
TEST(NoteEvents, QuantiseAndMergeDropsAShortNote) {
  const sonarod::converter::Drawing drawing = DrawingBuilder(120)
                                   .line(0, 1).line(50, 1).line(100, 1)
                                   .mark(30, 10, 20, 1)   // note 63, inside the run merged into frame 50
                                   .mark(36, 40, 60, 1)   // note 69, reaches frame 50
                                   .drawing();
  sonarod::converter::ConversionOptions options = metre(480, 4, 2, sonarod::converter::LineUnit::Beat);
  options.quantize = 960;
  const auto ticks = sonarod::converter::frame_ticks(drawing, options);
  const auto merged = sonarod::converter::quantize_and_merge(*ticks, options.quantize);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].tick, 1920);
  EXPECT_EQ(merged[0].row, 50) << "a run keeps the cells of its last frame";
  EXPECT_EQ(merged[1].tick, 2880);
  EXPECT_EQ(merged[1].row, 100);
  EXPECT_EQ(track_notes(drawing, options, 1), (std::vector<NoteEvent>{{1920, true, 69}, {2880, false, 69}}));

  options.quantize = 1;
  EXPECT_EQ(track_notes(drawing, options, 1).size(), 4u) << "without quantising both notes sound";
}

// Colours 2 and 10 share track 2: one colour following the other in a column is a new note on the
// same channel, so the player hears the note struck again, not one long note.
TEST(NoteEvents, ColourPairSharesATrackAndRestrikes) {
  const sonarod::converter::Drawing drawing = DrawingBuilder(40).mark(36, 10, 19, 2).mark(36, 20, 29, 10).drawing();
  const sonarod::converter::ConversionOptions free_time;
  EXPECT_EQ(track_notes(drawing, free_time, 2),
            (std::vector<NoteEvent>{{1152, true, 69}, {1344, false, 69}, {1344, true, 69}, {1536, false, 69}}));
  for (int track : {1, 3, 4, 5, 6, 7, 8}) EXPECT_TRUE(track_notes(drawing, free_time, track).empty());
}

// Only the part of a mark between the first and the last rhythm line is heard.
TEST(NoteEvents, MarksAreCutToTheRhythmLines) {
  const sonarod::converter::Drawing drawing = DrawingBuilder(300)
                                   .line(100, 1).line(200, 1)
                                   .mark(20, 50, 80, 1)     // before the first line: silent
                                   .mark(21, 90, 150, 1)    // crosses the first line: starts there
                                   .mark(22, 180, 250, 1)   // crosses the last line: ends there
                                   .mark(23, 210, 230, 1)   // after the last line: silent
                                   .mark(24, 100, 100, 1)   // one frame on the first line
                                   .drawing();
  const auto options = metre(480, 4, 2, sonarod::converter::LineUnit::Bar);  // one bar of 1920 ticks from 1920 to 3840
  EXPECT_EQ(track_notes(drawing, options, 1), (std::vector<NoteEvent>{{1920, true, 54},
                                                                       {1920, true, 57},
                                                                       {1939, false, 57},
                                                                       {2899, false, 54},
                                                                       {3456, true, 55},
                                                                       {3840, false, 55}}));
}

// In the free-time mode the last frame of the file closes the drawing: its marks are dropped and
// every note ends there.
TEST(NoteEvents, LastFrameClosesTheDrawing) {
  const sonarod::converter::Drawing drawing = DrawingBuilder(10).mark(2, 0, 9, 1).mark(75, 9, 9, 16).drawing();
  const sonarod::converter::ConversionOptions free_time;
  EXPECT_EQ(track_notes(drawing, free_time, 1), (std::vector<NoteEvent>{{960, true, 35}, {1133, false, 35}}));
  EXPECT_TRUE(track_notes(drawing, free_time, 8).empty());
  EXPECT_TRUE(track_notes(DrawingBuilder(1).mark(40, 0, 0, 1).drawing(), free_time, 1).empty());
}

// Within a track, events stand in the order of frames, then columns (low notes first), off before on.
TEST(NoteEvents, OrderOfFramesThenColumnsOffBeforeOn) {
  const sonarod::converter::Drawing drawing =
      DrawingBuilder(20).mark(50, 2, 4, 1).mark(40, 2, 5, 9).mark(30, 5, 7, 1).mark(40, 6, 6, 1).drawing();
  const sonarod::converter::ConversionOptions free_time;
  const std::int64_t f2 = 998, f5 = 1056, f6 = 1075, f7 = 1094, f8 = 1114;
  EXPECT_EQ(track_notes(drawing, free_time, 1), (std::vector<NoteEvent>{{f2, true, 73},
                                                                        {f2, true, 83},
                                                                        {f5, true, 63},
                                                                        {f5, false, 83},
                                                                        {f6, false, 73},
                                                                        {f6, true, 73},
                                                                        {f7, false, 73},
                                                                        {f8, false, 63}}));
}

}  // namespace
