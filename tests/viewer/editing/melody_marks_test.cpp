// The melody draft in the drawing: which frames it covers, how it keeps to the user's marks, and
// that the command is one step of the undo history.
#include "viewer/editing/melody_marks.h"
#include "viewer/opening/melody_draft_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/viewer/editing/drawing_fixture.h"
#include "viewer/editing/drawing_history.h"

namespace sonarod::viewer {
namespace {

class MelodyMarks : public drawing_test::DrawingModel {
 protected:
  // The cells of `column` in frames first..last, as a string of their codes (0 empty).
  std::vector<int> cells(int column, int first, int last) {
    std::vector<int> out;
    for (int f = first; f <= last; ++f) out.push_back(session.drawing[f][column]);
    return out;
  }
  static std::vector<int> run(std::initializer_list<std::pair<int, int>> parts) {
    std::vector<int> out;
    for (auto [count, value] : parts) out.insert(out.end(), std::size_t(count), value);
    return out;
  }
};

TEST_F(MelodyMarks, TheRangeIsTheSelectionsFramesOrTheWholeRecording) {
  open_file_of(200);
  EXPECT_EQ(draft_range(session), (FrameRange{0, 199}));
  session.drawing[40][30] = 3;  // drawn, not selected: no selection
  EXPECT_EQ(draft_range(session), (FrameRange{0, 199}));
  session.drawing[50][30] = 3 | SelectedFlag;
  session.drawing[90][44] = 5 | SelectedFlag;
  EXPECT_EQ(draft_range(session), (FrameRange{50, 90}));
  session.drawing[20][0] = 2 | SelectedFlag;  // a selected line counts as well
  EXPECT_EQ(draft_range(session), (FrameRange{20, 90}));
}

TEST_F(MelodyMarks, WritesAroundTheUsersMarksAndKeepsNotesOfOneRowApart) {
  struct Case {
    const char* what;
    std::vector<DraftNote> notes;
    FrameRange range;
    int expected_written;
    std::vector<int> expected_row_30;  // column 30, frames 0..29
  };
  const std::vector<Case> cases{
      {"a note in free frames", {{2, 8, 30}}, {0, 59}, 1, run({{2, 0}, {7, 7}, {21, 0}})},
      {"split around the user's frames 12..14 (their mark is in column 50)",
       {{9, 19, 30}},
       {0, 59},
       2,
       run({{9, 0}, {3, 7}, {3, 0}, {5, 7}, {10, 0}})},
      {"a piece of two frames beside the user's frames is dropped",
       {{10, 17, 30}},
       {0, 59},
       1,
       run({{15, 0}, {3, 7}, {12, 0}})},
      {"clipped to the range", {{2, 20, 30}}, {5, 9}, 1, run({{5, 0}, {5, 7}, {20, 0}})},
      {"outside the range: nothing", {{30, 40, 30}}, {0, 20}, 0, run({{30, 0}})},
      {"the frame next to a user's mark of the same row is given up",
       {{20, 27, 30}},
       {0, 59},
       1,
       run({{20, 0}, {7, 7}, {3, 0}})},
  };
  for (const Case& c : cases) {
    session.drawing.fill(0);
    open_file_of(60);
    for (int f = 12; f <= 14; ++f) session.drawing[f][50] = 9;  // the user's note elsewhere
    session.drawing[28][30] = 4;                                // the user's own mark of row 30
    session.drawing[29][30] = 4;
    const int written = write_draft_marks(session, c.notes, 7, c.range);
    EXPECT_EQ(written, c.expected_written) << c.what;
    std::vector<int> expected = c.expected_row_30;
    expected[28] = expected[29] = 4;
    EXPECT_EQ(cells(30, 0, 29), expected) << c.what;
    EXPECT_EQ(cells(50, 12, 14), run({{3, 9}})) << c.what << ": the user's marks stay";
  }
}

TEST_F(MelodyMarks, TwoDraftedNotesOfOneRowInTouchingFramesStayTwoNotes) {
  open_file_of(40);
  EXPECT_EQ(write_draft_marks(session, {{0, 9, 33}, {10, 19, 33}}, 2, {0, 39}), 2);
  EXPECT_EQ(cells(33, 0, 20), run({{10, 2}, {1, 0}, {9, 2}, {1, 0}}));
}

// Levels with a clear lead line: note 40 in frames 10..39, note 45 in frames 60..89.
void fill_lead(Session& session) {
  for (int f = 0; f < session.recording.frame_count; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) session.recording.levels[f][c] = -60.0f;
    for (auto [first, last, column] : {std::array{10, 39, 40}, std::array{60, 89, 45}}) {
      if (f < first || f > last) continue;
      session.recording.levels[f][column] = -10.0f;
      session.recording.levels[f][column + 12] = -16.0f;
      session.recording.levels[f][column + 19] = -22.0f;
    }
  }
}

TEST_F(MelodyMarks, DraftsTheRangeOnlyAndIsOneUndoStep) {
  open_file_of(100);
  fill_lead(session);
  session.drawing[70][60] = 5;  // the user's mark in the middle of the second note
  DrawingHistory history(session);
  int written = 0;
  history.apply_as_one_step("melody draft", [&] { written = draft_into_drawing(session, 3, {50, 99}); });
  EXPECT_EQ(written, 2);
  EXPECT_EQ(cells(40, 0, 99), run({{100, 0}})) << "the first note lies outside the range";
  // The second note, frames 60..89, around the user's frame 70; its onset a frame before the
  // middle of its rise (frame 60), where a recording's analysis window puts a sudden attack.
  std::vector<int> expected = run({{59, 0}, {11, 3}, {1, 0}, {19, 3}, {10, 0}});
  EXPECT_EQ(cells(45, 0, 99), expected);
  EXPECT_EQ(session.drawing[70][60], 5);
  ASSERT_EQ(history.undo_steps(), 1u);
  history.undo();
  EXPECT_EQ(cells(45, 0, 99), run({{100, 0}}));
  EXPECT_EQ(session.drawing[70][60], 5);
  EXPECT_FALSE(history.can_undo());
}

TEST_F(MelodyMarks, AnEmptyOrReversedRangeDraftsNothing) {
  open_file_of(100);
  fill_lead(session);
  EXPECT_EQ(draft_into_drawing(session, 3, {60, 50}), 0);
  EXPECT_EQ(draft_into_drawing(session, 3, {150, 200}), 0);
  EXPECT_EQ(cells(40, 0, 99), run({{100, 0}}));
}

}  // namespace
}  // namespace sonarod::viewer
