// The beat draft in the drawing (lines, the user's lines kept and followed, the metre kept, one
// undo step) and the move of the lines after a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/viewer/editing/drawing_fixture.h"
#include "tests/viewer/support/band_levels.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/drawing_history.h"
#include "viewer/editing/line_shift.h"
#include "viewer/opening/beat_draft_command.h"

namespace sonarod::viewer {
namespace {

class BeatLines : public drawing_test::DrawingModel {
 protected:
  // Opens a "recording" whose levels are those of `piece`.
  void open_piece(const band_levels::Piece& piece) {
    open_file_of(piece.frames);
    std::copy(piece.levels.begin(), piece.levels.end(), session.recording.levels[0]);
  }
  // The frames holding a line of colour code `colour`.
  std::vector<int> lines_of(int colour) {
    std::vector<int> frames;
    for (int f = 0; f < session.recording.frame_count; ++f)
      if (session.drawing[f][common::LineColumn] == colour) frames.push_back(f);
    return frames;
  }
  static bool has(const std::vector<int>& frames, int frame) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  }
};

TEST_F(BeatLines, DraftsALineOnEveryBeatThroughTheUsersLinesAndKeepsTheMetreAsOneStep) {
  const band_levels::Piece piece = band_levels::play(band_levels::steady(10, 25, 25), 3);
  open_piece(piece);
  session.drawing[222][common::LineColumn] = 3;  // a tap half a beat off, in the colour drafted
  session.drawing[100][common::LineColumn] = 7;  // a line of another colour
  session.drawing[60][40] = 9;                   // a pen mark
  DrawingHistory history{session};
  BeatDraftResult result;
  const StepEffect effect = history.apply_as_one_step(
      "beat draft", [&] { result = draft_beats_into_drawing(session, 3, {0, piece.frames - 1}); });
  EXPECT_TRUE(effect.drawing);
  EXPECT_TRUE(effect.instruments) << "the metre is part of what the drawing file keeps";

  const std::vector<int> lines = lines_of(3);
  EXPECT_EQ(int(lines.size()), int(result.draft.lines.size()));
  EXPECT_EQ(result.lines_written, int(lines.size()) - 1) << "the tap is not a new line";
  EXPECT_TRUE(has(lines, 222));
  EXPECT_LE(std::abs(lines.front() - 10), 2);
  EXPECT_GT(lines.back(), piece.last_note);
  for (int beat : {35, 60, 85, 110, 135}) {
    EXPECT_TRUE(has(lines, beat) || has(lines, beat - 1) || has(lines, beat + 1)) << beat;
  }
  EXPECT_EQ(session.drawing[100][common::LineColumn], 7);
  EXPECT_EQ(session.drawing[60][40], 9);
  EXPECT_EQ(session.drawing_metre, (common::DrawingMetre{3, 2, false, 3}));
  // Saved with the drawing, in the header's first reserved word.
  const std::string bytes = drawing_file_bytes(session);
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x03\x02\x00\x03", 4));

  history.undo();
  EXPECT_EQ(lines_of(3), std::vector<int>{222});
  EXPECT_FALSE(session.drawing_metre.kept());
  history.redo();
  EXPECT_EQ(lines_of(3), lines);
  EXPECT_EQ(session.drawing_metre.numerator, 3);
}

TEST_F(BeatLines, DraftsOnlyInTheRangeAndNothingInSilence) {
  const band_levels::Piece piece = band_levels::play(band_levels::steady(10, 25, 25), 4);
  open_piece(piece);
  const BeatDraftResult part = draft_beats_into_drawing(session, 1, {200, piece.frames - 1});
  const std::vector<int> lines = lines_of(1);
  ASSERT_FALSE(lines.empty());
  EXPECT_GE(lines.front(), 200);
  EXPECT_LE(lines.front(), 225);
  EXPECT_EQ(part.draft.lines, lines);
  EXPECT_EQ(part.lines_written, int(lines.size()));

  open_file_of(300);
  session.drawing.fill(0);
  session.drawing_metre = {};
  std::fill_n(session.recording.levels[0], std::size_t(300) * ColumnCount, -90.0f);
  EXPECT_EQ(draft_beats_into_drawing(session, 1, {0, 299}).lines_written, 0);
  EXPECT_TRUE(lines_of(1).empty());
  EXPECT_FALSE(session.drawing_metre.kept()) << "no metre without lines";
}

TEST_F(BeatLines, MovesTheLinesAfterAPointByHalfABeatOrABeat) {
  struct Case {
    const char* what;
    int from;
    int half_beats;
    std::vector<int> expected;
  };
  // Lines of colour 2 every 20 frames from 100 to 180, then a gap of 30.
  const std::vector<int> start{100, 120, 140, 160, 180, 210};
  const Case cases[] = {
      {"half a beat later from 140", 140, 1, {100, 120, 150, 170, 195, 225}},
      {"half a beat earlier from 140", 140, -1, {100, 120, 130, 150, 170, 195}},
      {"a beat later from 130", 130, 2, {100, 120, 160, 180, 210, 240}},
      {"a beat earlier from 150: the first would land on the last line before the point", 150, -2, {100, 120, 140, 160, 180}},
      {"everything half a beat later", 0, 1, {110, 130, 150, 170, 195, 225}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_file_of(400);
    session.drawing.fill(0);
    for (int f : start) session.drawing[f][common::LineColumn] = 2;
    session.drawing[105][common::LineColumn] = 5;  // another colour stays
    shift_lines_after(session, c.from, 2, c.half_beats);
    EXPECT_EQ(lines_of(2), c.expected);
    EXPECT_EQ(lines_of(5).size(), 1u);
  }
}

}  // namespace
}  // namespace sonarod::viewer
