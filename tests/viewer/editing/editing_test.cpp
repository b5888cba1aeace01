/*
 * Checks the viewer's edit commands on a session's drawing, a table indexed by frame and column,
 * with lines in column 0, pen marks in note columns 2 to 75, and 0 for an empty cell. The tests
 * write start cells straight into session.drawing, call a command with a ToolState, and compare
 * columns afterwards as cells or as runs, selection flag included. Case tables share one session,
 * so a loop that changes the drawing has to restore it before its next case. The later tests turn
 * to mouse input: pixels become a DragSpan, finish_drag acts on that span with the chosen tool,
 * and clicked notes keep their state in session.midi instead.
 */
#include "viewer/editing/editing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/viewer/editing/drawing_fixture.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

using Cells = std::vector<std::pair<int, int>>;  // (frame, value) of the non-empty cells of a column

Cells column_cells(Session& session, int column) {
  Cells cells;
  // Goes up to the capacity and not to the end of the open file, so a command that writes past the
  // last frame shows up in the comparison.
  for (int f = 0; f < FrameCapacity; ++f) {
    if (session.drawing[f][column] != 0) cells.emplace_back(f, session.drawing[f][column]);
  }
  return cells;
}

// Both ends are included, and nothing is written when from lies after to. The value goes in as
// given, so a caller can pass a colour with the selection flag already set.
void put_run(Session& session, int column, int from, int to, std::uint8_t value) {
  for (int f = from; f <= to; ++f) session.drawing[f][column] = value;
}

// Lines live in column 0, one cell for a line, which is why a list of frames is enough here.
void put_lines(Session& session, std::initializer_list<int> frames, std::uint8_t value = 1) {
  for (const int f : frames) session.drawing[f][0] = value;
}

// (from, to, value) of the runs of identical non-empty values in a column.
struct MarkRun {
  int from;
  int to;
  int value;
  // Comparing whole vectors of runs in EXPECT_EQ needs this equality; it covers both ends and the
  // value.
  friend bool operator==(const MarkRun&, const MarkRun&) = default;
};
std::ostream& operator<<(std::ostream& out, const MarkRun& r) {
  return out << "{" << r.from << ".." << r.to << " = " << r.value << "}";
}
// Scans upwards and either extends the last run or opens a new one. The value includes the
// selection flag, so a mark that is selected in part comes out as two runs, and a test for
// whole-mark selection would fail on it.
std::vector<MarkRun> runs(Session& session, int column) {
  std::vector<MarkRun> result;
  for (int f = 0; f < FrameCapacity; ++f) {
    const int v = session.drawing[f][column];
    if (v == 0) continue;
    // The frame check matters as much as the value check: cells 100 to 110 and 112 to 130 of value
    // 3 have to stay two runs, because frame 111 is empty.
    if (!result.empty() && result.back().to == f - 1 && result.back().value == v) {
      result.back().to = f;
    } else {
      result.push_back({f, f, v});
    }
  }
  return result;
}

// Combined with a colour by a bitwise or: 3 | S is a selected cell of colour 3, and 3 alone is the
// same cell unselected.
constexpr std::uint8_t S = SelectedFlag;

class Editing : public drawing_test::DrawingModel {
 protected:
  void SetUp() override {
    // The base fixture is set up first, since the file is opened in the model it prepares.
    DrawingModel::SetUp();
    // With 1000 frames the last valid frame is 999, the number that the end-of-file cases below
    // rest on.
    open_file_of(1000);
  }
  // Fields not set here keep their defaults. The tests rely on lines and pen marks being shown and
  // quantising being off unless a case changes them.
  ToolState tool(EditTool t, std::uint8_t colour = 16) {
    ToolState state;
    state.tool = t;
    state.colour_code = colour;
    return state;
  }
};

// --- quantize_frame ----------------------------------------------------------------------------------

struct QuantizeCase {
  // Frames that hold a line; an empty list means there is no grid to snap to.
  std::vector<int> lines;
  int n;
  int frame;
  int expected;
};

TEST_F(Editing, QuantizeSnapsToTheGridBetweenTheLinesAroundTheFrame) {
  const QuantizeCase cases[] = {
      // Lines 100 and 150, N 16: step 3.125.
      {{100, 150}, 16, 110, 109},
      {{100, 150}, 16, 105, 106},
      {{100, 150}, 16, 130, 131},
      // Lines 100 and 110, N 4: step 2.5; halves go to the even neighbour.
      {{100, 110}, 4, 101, 100},
      {{100, 110}, 4, 103, 102},  // 1 × 2.5 = 2.5 goes to 2
      {{100, 110}, 4, 104, 105},
      {{100, 110}, 4, 108, 108},  // 3 × 2.5 = 7.5 goes to 8
      {{100, 110}, 4, 109, 110},  // snaps onto the next line
      // On a line, before the first, after the last, without lines: the frame stays.
      {{100, 150}, 16, 100, 100},
      {{100, 150}, 16, 150, 150},
      {{100, 150}, 16, 99, 99},
      {{100, 150}, 16, 151, 151},
      {{}, 16, 500, 500},
      // Lines 0 and 999, N 2: step 499.5.
      {{0, 999}, 2, 0, 0},
      {{0, 999}, 2, 250, 500},  // 1 × 499.5 goes to 500
      {{0, 999}, 2, 998, 999},
  };
  for (const QuantizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " N " << c.n);
    for (const int line : c.lines) session.drawing[line][0] = 3;
    EXPECT_EQ(quantize_frame(session, c.frame, c.n), c.expected);
    // Takes the same lines out again, because the file is not reopened between cases and a
    // leftover line would change the grid of the next one.
    for (const int line : c.lines) session.drawing[line][0] = 0;
  }
}

// --- pen drawing ---------------------------------------------------------------------------------------

struct PenRunCase {
  const char* what;
  std::vector<int> lines;
  bool quantize;
  // Frames where the stroke was pressed and released, before snapping and before the file's end
  // cuts them.
  int first;
  int last;
  std::vector<MarkRun> expected;
};

// Without quantising the last frame is part of the stroke. With it both ends are snapped and the
// end frame is left out: 110 goes to 109, 130 goes to 131, and the cells filled are 109 to 130. A
// quantised click has both ends at 109, which leaves no frame to fill.
TEST_F(Editing, PenDrawingFillsTheStartRowSnappedWhenQuantising) {
  const PenRunCase cases[] = {
      {"plain stroke", {100, 150}, false, 110, 130, {{110, 130, 12}}},
      {"quantised between lines at 100 and 150", {100, 150}, true, 110, 130, {{109, 130, 12}}},
      {"a click draws one frame", {100, 150}, false, 110, 110, {{110, 110, 12}}},
      {"a quantised click draws nothing", {100, 150}, true, 110, 110, {}},
      {"no lines: not snapped, but the end loses a frame", {}, true, 100, 130, {{100, 129, 12}}},
      {"the end of the file bounds the stroke", {}, false, 990, 1500, {{990, 999, 12}}},
      {"a stroke starting beyond the end draws nothing", {}, false, 1000, 1200, {}},
  };
  for (const PenRunCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Resetting and reopening has to leave an empty drawing. The case that expects no marks
    // follows one that filled frames 990 to 999 of the same column.
    session.reset_file_state();
    open_file_of(1000);
    for (const int line : c.lines) session.drawing[line][0] = 1;
    ToolState state = tool(EditTool::PenDraw, 12);
    state.quantize = c.quantize;
    draw_pen_run(session, state, c.first, c.last, 40);
    EXPECT_EQ(runs(session, 40), c.expected);
    // The rows on either side must stay empty, as a stroke is one column wide.
    EXPECT_TRUE(runs(session, 39).empty());
    EXPECT_TRUE(runs(session, 41).empty());
  }
}

TEST_F(Editing, PenDrawingOverwritesWhateverWasThere) {
  put_run(session, 40, 100, 120, 3 | S);
  put_run(session, 40, 121, 140, 5);
  draw_pen_run(session, tool(EditTool::PenDraw, 9), 110, 125, 40);
  // The middle run has lost the selection flag along with the old colour, while the cells outside
  // 110 to 125 keep both, so a stroke can cut a selected mark short.
  EXPECT_EQ(runs(session, 40), (std::vector<MarkRun>{{100, 109, 3 | S}, {110, 125, 9}, {126, 140, 5}}));
}

// --- line drawing and nearest-line erase
// --------------------------------------------------------------------

struct EraseCase {
  const char* what;
  int frames;
  std::vector<int> lines;
  // Frame under the mouse, which may lie beyond the end of the file.
  int click;
  std::vector<int> remaining;
};

// The search reaches four frames to both sides, but shrinks evenly near an end of the file. A
// click at 98 in a file of 100 frames has one frame to its right, so it looks at 97 to 99 and
// misses the line at 95. A click at 400 counts as 99 and has no reach left, so it finds a line at
// 99 itself and leaves 97.
TEST_F(Editing, RightClickErasesTheNearestLineWithinFourFrames) {
  const EraseCase cases[] = {
      {"3 before and 4 after: the nearer", 1000, {97, 104}, 100, {104}},
      {"2 before and 2 after: the later", 1000, {98, 102}, 100, {98}},
      {"on the line itself", 1000, {99, 100, 101}, 100, {99, 101}},
      {"4 away", 1000, {96}, 100, {}},
      {"5 away: nothing", 1000, {95, 105}, 100, {95, 105}},
      {"at frame 1 only frames 0 to 2 are searched", 1000, {3}, 1, {3}},
      {"at frame 1 the line at frame 0", 1000, {0, 3}, 1, {3}},
      {"near the end the search stops there too", 100, {95}, 98, {95}},
      {"a click beyond the end counts as the last frame", 100, {97, 99}, 400, {97}},
  };
  for (const EraseCase& c : cases) {
    SCOPED_TRACE(c.what);
    session.reset_file_state();
    open_file_of(c.frames);
    for (const int line : c.lines) session.drawing[line][0] = 7;
    line_press_in_notes(session, tool(EditTool::LineDraw), EditButton::Right, c.click);
    Cells expected;
    for (const int line : c.remaining) expected.emplace_back(line, 7);
    EXPECT_EQ(column_cells(session, 0), expected);
  }
}

TEST_F(Editing, LeftClickDrawsALineInTheChosenColourInsideTheFile) {
  line_press_in_notes(session, tool(EditTool::LineDraw, 10), EditButton::Left, 300);
  line_press_in_notes(session, tool(EditTool::LineDraw, 4), EditButton::Left, 300);
  // Frame 5000 is moved back to the last frame, 999, rather than ignored.
  line_press_in_notes(session, tool(EditTool::LineDraw, 2), EditButton::Left, 5000);
  line_press_in_notes(session, tool(EditTool::LineDraw, 2), EditButton::Middle, 302);
  EXPECT_EQ(column_cells(session, 0), (Cells{{999, 2}}));
}

TEST_F(Editing, LineToolNeedsItsButtonAndTheLinesShown) {
  ToolState state = tool(EditTool::LineDraw);
  EXPECT_TRUE(line_draw_applies(state));
  state.line_show = false;
  EXPECT_FALSE(line_draw_applies(state));
  for (const EditTool other :
       {EditTool::None, EditTool::PenDraw, EditTool::LineSelect, EditTool::Clipboard}) {
    EXPECT_FALSE(line_draw_applies(tool(other)));
  }
}

// Playing and paused both count as having a play position; stopped does not, and the call then
// returns -1 and draws nothing. Otherwise it returns the frame it acted on. A frame lasts 20 ms
// and the division rounds down: 4019 / 20 = 200.95 gives frame 200.
TEST_F(Editing, LegendStripSetsTheLineAtThePlayPositionOnlyWhilePlaying) {
  const ToolState state = tool(EditTool::LineDraw, 6);
  // Stopped: nothing.
  EXPECT_EQ(line_press_in_legend(session, state, EditButton::Left, 4019), -1);
  EXPECT_TRUE(column_cells(session, 0).empty());
  session.playback = PlaybackState::Playing;
  EXPECT_EQ(line_press_in_legend(session, state, EditButton::Left, 4019), 200);  // 4019 ms is frame 200
  session.playback = PlaybackState::Paused;
  EXPECT_EQ(line_press_in_legend(session, state, EditButton::Left, 90000), 999);  // beyond the end
  EXPECT_EQ(column_cells(session, 0), (Cells{{200, 6}, {999, 6}}));
  // A right press takes the line away, and the return value is still the frame, so it does not
  // tell drawing from erasing.
  EXPECT_EQ(line_press_in_legend(session, state, EditButton::Right, 4000), 200);
  EXPECT_EQ(column_cells(session, 0), (Cells{{999, 6}}));
}

// --- whole-mark pen erase -------------------------------------------------------------------------------

struct MarkEraseCase {
  const char* what;
  std::vector<MarkRun> before;
  int frame;
  std::vector<MarkRun> after;
};

// A mark is an unbroken run of one value in one column, found by going both ways from the clicked
// cell. Two runs drawn separately in one colour therefore go together when they touch, and a
// change of colour or an empty frame ends the mark.
TEST_F(Editing, PenEraseTakesTheWholeMarkAndOnlyIt) {
  const MarkEraseCase cases[] = {
      {"any cell of a mark", {{100, 120, 3}}, 120, {}},
      {"touching runs of one colour are one mark", {{100, 110, 3}, {111, 130, 3}}, 105, {}},
      {"a touching run of another colour stays", {{100, 110, 3}, {111, 130, 11}}, 111, {{100, 110, 3}}},
      {"the other side too",
       {{90, 99, 2}, {100, 110, 3}, {111, 130, 11}},
       104,
       {{90, 99, 2}, {111, 130, 11}}},
      {"a gap ends the mark", {{100, 110, 3}, {112, 130, 3}}, 100, {{112, 130, 3}}},
      {"from the file's start to its end", {{0, 999, 4}}, 500, {}},
      {"an empty cell erases nothing", {{100, 110, 3}}, 111, {{100, 110, 3}}},
      {"a frame beyond the end holds nothing", {{990, 999, 3}}, 1000, {{990, 999, 3}}},
  };
  for (const MarkEraseCase& c : cases) {
    SCOPED_TRACE(c.what);
    session.reset_file_state();
    open_file_of(1000);
    for (const MarkRun& r : c.before) {
      put_run(session, 40, r.from, r.to, std::uint8_t(r.value));
      put_run(session, 41, r.from, r.to,
              std::uint8_t(r.value));  // the same in the row above, which must stay
    }
    // Read before the erase, so the later comparison shows that a neighbouring row with identical
    // cells was left alone.
    const std::vector<MarkRun> row_above = runs(session, 41);
    const bool erased = erase_pen_mark(session, c.frame, 40);
    // The result must be true exactly when cells were removed, so the expected value is derived
    // from the two drawings.
    EXPECT_EQ(erased, c.after != c.before);
    EXPECT_EQ(runs(session, 40), c.after);
    EXPECT_EQ(runs(session, 41), row_above);
  }
}

// --- pen and line selection ---------------------------------------------------------------------------

TEST_F(Editing, PenSelectionTakesEveryTouchedMarkWholeBeyondTheRectangle) {
  put_run(session, 40, 10, 60, 3);   // crosses both edges of frames 30..35
  put_run(session, 40, 61, 70, 5);   // touches it, another colour: outside
  put_run(session, 39, 31, 33, 7);   // wholly inside
  put_run(session, 41, 0, 32, 9);    // from the file's start across the left edge
  put_run(session, 42, 34, 999, 2);  // across the right edge to the file's end
  put_run(session, 38, 10, 20, 3);   // same row as nothing inside: untouched
  put_run(session, 38, 36, 40, 3);   // starts just right of the rectangle: untouched
  put_run(session, 50, 30, 35, 4);   // a column outside the rectangle
  // Arguments are first and last frame, then lowest and highest column, all included.
  select_pen_marks(session, 30, 35, 38, 42);
  EXPECT_EQ(runs(session, 40), (std::vector<MarkRun>{{10, 60, 3 | S}, {61, 70, 5}}));
  EXPECT_EQ(runs(session, 39), (std::vector<MarkRun>{{31, 33, 7 | S}}));
  EXPECT_EQ(runs(session, 41), (std::vector<MarkRun>{{0, 32, 9 | S}}));
  EXPECT_EQ(runs(session, 42), (std::vector<MarkRun>{{34, 999, 2 | S}}));
  EXPECT_EQ(runs(session, 38), (std::vector<MarkRun>{{10, 20, 3}, {36, 40, 3}}));
  EXPECT_EQ(runs(session, 50), (std::vector<MarkRun>{{30, 35, 4}}));
}

// Column 2 is the lowest note row, so its mark is the first one that a badly handled range of 2
// down to 1 would select.
TEST_F(Editing, PenSelectionOfASinglePointOrOfTheLegendStrip) {
  put_run(session, 40, 100, 400, 3);
  put_run(session, 2, 100, 400, 4);
  // The legend strip: columns below the note rows, so low is raised to 2 and high stays below it.
  select_pen_marks(session, 100, 400, 2, 1);
  EXPECT_EQ(runs(session, 2), (std::vector<MarkRun>{{100, 400, 4}}));
  // One click on one cell of a long mark.
  select_pen_marks(session, 250, 250, 40, 40);
  EXPECT_EQ(runs(session, 40), (std::vector<MarkRun>{{100, 400, 3 | S}}));
  EXPECT_EQ(runs(session, 2), (std::vector<MarkRun>{{100, 400, 4}}));
}

TEST_F(Editing, LineSelectionTakesTheLinesOfTheRectanglesFrames) {
  put_lines(session, {9, 10, 15, 20, 21}, 4);
  select_lines(session, 10, 20);
  // Both ends of the range belong to it: 10 and 20 are selected, their neighbours 9 and 21 are
  // not.
  EXPECT_EQ(column_cells(session, 0), (Cells{{9, 4}, {10, 4 | S}, {15, 4 | S}, {20, 4 | S}, {21, 4}}));
}

// --- select all, delete, recolour -------------------------------------------------------------------

struct SelectionCase {
  // Decides which kind of cell the buttons touch: PenSelect the note columns, LineSelect column 0,
  // the other tools listed in the cases neither.
  EditTool tool;
  // Line and pen cell after select all, after delete, after recolour (from the start drawing).
  int line_selected, pen_selected;
  int line_deleted, pen_deleted;
  int line_recoloured, pen_recoloured;
};

TEST_F(Editing, SelectionButtonsActOnTheCellsOfTheSelectTool) {
  const SelectionCase cases[] = {
      {EditTool::PenSelect, 5, 3 | S, 5 | S, 0, 5 | S, 14},
      {EditTool::LineSelect, 5 | S, 3, 0, 3 | S, 14, 3 | S},
      {EditTool::None, 5, 3, 5 | S, 3 | S, 5 | S, 3 | S},
      {EditTool::PenDraw, 5, 3, 5 | S, 3 | S, 5 | S, 3 | S},
      {EditTool::Clipboard, 5, 3, 5 | S, 3 | S, 5 | S, 3 | S},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(int(c.tool));
    const ToolState state = tool(c.tool, 14);
    const auto start = [&] {
      session.reset_file_state();
      open_file_of(1000);
      // The line sits in the last frame and the mark in the first frame of the highest note
      // column, so a loop that stops one short at an edge fails here.
      session.drawing[999][0] = 5;
      session.drawing[0][75] = 3;
    };
    start();
    select_all(session, state);
    EXPECT_EQ(session.drawing[999][0], c.line_selected);
    EXPECT_EQ(session.drawing[0][75], c.pen_selected);
    // Column 1 is neither lines nor notes, and select all must not put a bare flag into its empty
    // cells.
    EXPECT_TRUE(column_cells(session, 1).empty());

    // Delete and recolour act on what is selected, here everything, with an unselected cell beside.
    for (const bool recolour : {false, true}) {
      start();
      // Both cells are flagged whatever the tool is. A delete with PenSelect then has to leave the
      // selected line as 5 | S, which shows that the flag alone is not enough. Recolouring writes
      // the plain colour 14, so it also ends the selection.
      session.drawing[999][0] |= S;
      session.drawing[0][75] |= S;
      session.drawing[500][0] = 2;
      session.drawing[500][2] = 2;
      recolour ? recolour_selected(session, state) : delete_selected(session, state);
      EXPECT_EQ(session.drawing[999][0], recolour ? c.line_recoloured : c.line_deleted);
      EXPECT_EQ(session.drawing[0][75], recolour ? c.pen_recoloured : c.pen_deleted);
      EXPECT_EQ(session.drawing[500][0], 2);
      EXPECT_EQ(session.drawing[500][2], 2);
    }
  }
}

TEST_F(Editing, PenSelectAllThenDeleteLeavesTheLines) {
  put_lines(session, {0, 50, 100}, 3);
  put_run(session, 30, 0, 999, 4);
  put_run(session, 75, 10, 20, 16);
  const ToolState state = tool(EditTool::PenSelect);
  // Selecting and deleting use the same ToolState, since both look at the tool to choose their
  // cells.
  select_all(session, state);
  delete_selected(session, state);
  EXPECT_TRUE(runs(session, 30).empty());
  EXPECT_TRUE(runs(session, 75).empty());
  EXPECT_EQ(column_cells(session, 0), (Cells{{0, 3}, {50, 3}, {100, 3}}));
}

// --- line series ---------------------------------------------------------------------------------------

struct SeriesCase {
  const char* what;
  int frames;
  Cells before;
  SeriesSide side;
  // Expected return value; when it is false the drawing must be the same afterwards as before.
  bool added;
  Cells after;
};

// Exactly two selected lines give the interval, and the new line goes one interval past the outer
// one: 150 + (150 - 100) = 200. The line on the far side loses its flag, which keeps two lines
// selected. A place outside the file is refused: 10 - 40 lies before frame 0, and frame 200 does
// not exist in a file of 200 frames.
TEST_F(Editing, LineSeriesAddsOneIntervalBeyondTwoSelectedLines) {
  const SeriesCase cases[] = {
      {"right of 100, 150",
       1000,
       {{100, 1 | S}, {150, 1 | S}},
       SeriesSide::Right,
       true,
       {{100, 1}, {150, 1 | S}, {200, 7 | S}}},
      {"left of 100, 150",
       1000,
       {{100, 1 | S}, {150, 1 | S}},
       SeriesSide::Left,
       true,
       {{50, 7 | S}, {100, 1 | S}, {150, 1}}},
      {"left down to frame 0",
       1000,
       {{10, 1 | S}, {20, 1 | S}},
       SeriesSide::Left,
       true,
       {{0, 7 | S}, {10, 1 | S}, {20, 1}}},
      {"left of 10, 50 would be before the file",
       1000,
       {{10, 1 | S}, {50, 1 | S}},
       SeriesSide::Left,
       false,
       {{10, 1 | S}, {50, 1 | S}}},
      {"right up to the last frame",
       201,
       {{100, 1 | S}, {150, 1 | S}},
       SeriesSide::Right,
       true,
       {{100, 1}, {150, 1 | S}, {200, 7 | S}}},
      {"right beyond the end",
       200,
       {{100, 1 | S}, {150, 1 | S}},
       SeriesSide::Right,
       false,
       {{100, 1 | S}, {150, 1 | S}}},
      {"a line at the new place is overwritten",
       1000,
       {{100, 1 | S}, {150, 1 | S}, {200, 3}},
       SeriesSide::Right,
       true,
       {{100, 1}, {150, 1 | S}, {200, 7 | S}}},
      {"unselected lines between do not count",
       1000,
       {{100, 1 | S}, {120, 2}, {150, 1 | S}},
       SeriesSide::Right,
       true,
       {{100, 1}, {120, 2}, {150, 1 | S}, {200, 7 | S}}},
      {"three selected",
       1000,
       {{100, 1 | S}, {150, 1 | S}, {300, 1 | S}},
       SeriesSide::Right,
       false,
       {{100, 1 | S}, {150, 1 | S}, {300, 1 | S}}},
      {"one selected", 1000, {{100, 1 | S}, {150, 1}}, SeriesSide::Left, false, {{100, 1 | S}, {150, 1}}},
  };
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.what);
    session.reset_file_state();
    open_file_of(c.frames);
    for (const auto& [frame, value] : c.before) session.drawing[frame][0] = std::uint8_t(value);
    EXPECT_EQ(add_series_line(session, tool(EditTool::LineSelect, 7), c.side), c.added);
    EXPECT_EQ(column_cells(session, 0), c.after);
  }
}

TEST_F(Editing, LineSeriesRepeatsAndNeedsTheLineSelectTool) {
  put_lines(session, {100, 150}, 1 | S);
  EXPECT_FALSE(add_series_line(session, tool(EditTool::PenSelect), SeriesSide::Right));
  EXPECT_FALSE(add_series_line(session, tool(EditTool::None), SeriesSide::Right));
  EXPECT_EQ(column_cells(session, 0), (Cells{{100, 1 | S}, {150, 1 | S}}));
  const ToolState state = tool(EditTool::LineSelect, 16);
  EXPECT_TRUE(add_series_line(session, state, SeriesSide::Right));
  // The second call works from 150 and 200, the pair the first one left selected, and so reaches
  // 250. Had 100 kept its flag, three lines would be selected and the call would be refused.
  EXPECT_TRUE(add_series_line(session, state, SeriesSide::Right));
  EXPECT_EQ(column_cells(session, 0), (Cells{{100, 1}, {150, 1}, {200, 16 | S}, {250, 16 | S}}));
}

// --- drags -------------------------------------------------------------------------------------------

TEST_F(Editing, DragsStartOnlyForTheirToolsWithTheLayerShown) {
  struct Case {
    EditTool tool;
    bool pen_show, line_show, starts;
  };
  const Case cases[] = {
      {EditTool::Clipboard, false, false, true},  {EditTool::PenDraw, true, false, true},
      {EditTool::PenDraw, false, true, false},    {EditTool::PenSelect, true, false, true},
      {EditTool::PenSelect, false, true, false},  {EditTool::LineSelect, false, true, true},
      {EditTool::LineSelect, true, false, false}, {EditTool::LineDraw, true, true, false},
      {EditTool::None, true, true, false},
  };
  // The pen tools depend on the marks being shown and LineSelect on the lines, while Clipboard
  // ignores both. LineDraw never starts a drag, as it acts on the press itself.
  for (const Case& c : cases) {
    ToolState state = tool(c.tool);
    state.pen_show = c.pen_show;
    state.line_show = c.line_show;
    EXPECT_EQ(drag_starts(state), c.starts) << int(c.tool) << c.pen_show << c.line_show;
  }
  ToolState pen = tool(EditTool::PenDraw);
  EXPECT_TRUE(pen_erase_applies(pen));
  pen.pen_show = false;
  EXPECT_FALSE(pen_erase_applies(pen));
  EXPECT_FALSE(pen_erase_applies(tool(EditTool::PenSelect)));
}

struct SpanCase {
  const char* what;
  // Both x values come before the y values, in the order drag_span takes them; x1 and y1 are where
  // the button went down.
  int x1, x2, y1, y2;
  int first, last, low, high, start_column;
};

// Frames are 200 + x / 2 and columns 75 - y / 6, rounded down: x 101 gives 250, and y 250 gives 75
// - 41 = 34. Ends are put in order, but start_column keeps the row of the press, so an upward drag
// from y 443 has 2 there. The last frame is held at 999, and low at 2, which leaves the legend
// strip with low above high.
TEST_F(Editing, DragSpanInFramesAndColumns) {
  // Graph from frame 200, 2 pixels a frame, rows 6 pixels high (note rows 0..443, legend below).
  const SpanCase cases[] = {
      {"a click", 101, 101, 250, 250, 250, 250, 34, 34, 34},
      {"left to right, top to bottom", 10, 30, 0, 443, 205, 215, 2, 75, 75},
      {"right to left, bottom to top", 31, 11, 443, 0, 205, 215, 2, 75, 2},
      {"past the end of the file", 1500, 1700, 60, 60, 950, 999, 65, 65, 65},
      {"wholly in the legend strip", 10, 12, 446, 470, 205, 206, 2, 1, 1},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DragSpan span = drag_span(session, c.x1, c.x2, c.y1, c.y2, 200, 2, 6);
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.last, c.last);
    EXPECT_EQ(span.low, c.low);
    EXPECT_EQ(span.high, c.high);
    EXPECT_EQ(span.start_column, c.start_column);
  }
}

TEST_F(Editing, FinishDragActsWithTheToolAndNotBeyondTheFile) {
  put_lines(session, {100, 120, 140}, 2);
  put_run(session, 50, 90, 110, 4);
  // Gives the clipboard check below a known level at frame 130, column 50, the one cell that it
  // copies.
  session.recording.levels[130][50] = -3.0f;

  // Returns text for the Clipboard tool and no value for this one, whose effect is seen in the
  // drawing.
  EXPECT_FALSE(finish_drag(session, tool(EditTool::LineSelect), {110, 130, 2, 75, 75}).has_value());
  EXPECT_EQ(column_cells(session, 0), (Cells{{100, 2}, {120, 2 | S}, {140, 2}}));

  finish_drag(session, tool(EditTool::PenSelect), {105, 105, 50, 50, 50});
  EXPECT_EQ(runs(session, 50), (std::vector<MarkRun>{{90, 110, 4 | S}}));

  // The span covers columns 2 to 75, yet the stroke goes to column 60, the row where the drag
  // began.
  finish_drag(session, tool(EditTool::PenDraw, 8), {130, 131, 2, 75, 60});
  EXPECT_EQ(runs(session, 60), (std::vector<MarkRun>{{130, 131, 8}}));

  EXPECT_EQ(finish_drag(session, tool(EditTool::Clipboard), {130, 130, 50, 50, 50}),
            std::optional<std::string>("Time\t2.6\t2.6\r\nNote\t83\t83\r\n-3.00\t\r\n"));

  // A drag that starts beyond the end of the file does nothing at all.
  const DragSpan beyond{1000, 999, 2, 75, 60};
  // The first frame is 1000 while the last has been held at 999, so the span is empty, and no text
  // is returned, not even the header rows.
  EXPECT_FALSE(finish_drag(session, tool(EditTool::Clipboard), beyond).has_value());
  finish_drag(session, tool(EditTool::PenDraw, 8), beyond);
  EXPECT_EQ(runs(session, 60), (std::vector<MarkRun>{{130, 131, 8}}));
}

// --- clicked notes ---------------------------------------------------------------------------------------

TEST_F(Editing, CtrlClicksBuildAChordThatAPlainClickReplaces) {
  // The press returns the columns to be played. Here it starts from no chord, so a plain click
  // gives its own note.
  EXPECT_EQ(press_clicked_notes(session, EditButton::Left, false, 36), (std::vector<int>{36}));
  // Releasing with Ctrl held keeps the note flagged, which is what lets the next press add to it.
  release_clicked_notes(session, true, 36);
  EXPECT_EQ(press_clicked_notes(session, EditButton::Left, true, 40), (std::vector<int>{36, 40}));
  release_clicked_notes(session, true, 40);
  // The notes come back in column order and not in the order they were clicked, so 20 goes to the
  // front.
  EXPECT_EQ(press_clicked_notes(session, EditButton::Left, true, 20), (std::vector<int>{20, 36, 40}));
  release_clicked_notes(session, true, 20);
  // A left click below the notes plays the chord and keeps it.
  EXPECT_EQ(press_clicked_notes(session, EditButton::Left, false, NoColumn), (std::vector<int>{20, 36, 40}));
  release_clicked_notes(session, false, NoColumn);
  // A right click over a note takes it out of the chord.
  EXPECT_TRUE(press_clicked_notes(session, EditButton::Right, false, 36).empty());
  // Ctrl adds 75 to what the right click left, 20 and 40, which also proves that the release below
  // the notes kept the chord.
  EXPECT_EQ(press_clicked_notes(session, EditButton::Left, true, 75), (std::vector<int>{20, 40, 75}));
  // A plain click plays only its own note, and its release clears the flags.
  EXPECT_EQ(press_clicked_notes(session, EditButton::Left, false, 2), (std::vector<int>{2}));
  release_clicked_notes(session, false, 2);
  // Without the clearing on release, note 2 would still be flagged and would sound again here.
  EXPECT_TRUE(press_clicked_notes(session, EditButton::Left, false, NoColumn).empty());
}

TEST_F(Editing, AChordPlaysItsEightLowestNotesAndARightClickBelowClearsIt) {
  // Nine notes are flagged, the highest first, so a limit that took the first eight clicked
  // instead of the eight lowest would return 70 and fail.
  for (const int c : {70, 10, 11, 12, 13, 14, 15, 16, 17})
    press_clicked_notes(session, EditButton::Left, true, c);
  EXPECT_EQ(press_clicked_notes(session, EditButton::Left, true, NoColumn),
            (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_TRUE(press_clicked_notes(session, EditButton::Middle, false, 30).empty());
  // The limit concerns what is played: 70 was left out of the returned chord but is still flagged.
  EXPECT_EQ(session.midi.clicked_notes[70], 1);
  press_clicked_notes(session, EditButton::Right, false, NoColumn);
  // Looks at the flags themselves, because the returned list is cut to eight notes and could hide
  // one that stayed set.
  for (int c = 0; c < ColumnCount; ++c) EXPECT_EQ(session.midi.clicked_notes[c], 0) << c;
  EXPECT_TRUE(clicked_notes_apply(tool(EditTool::None)));
  EXPECT_TRUE(clicked_notes_apply(tool(EditTool::PenDraw)));
  EXPECT_TRUE(clicked_notes_apply(tool(EditTool::PenSelect)));
  EXPECT_FALSE(clicked_notes_apply(tool(EditTool::LineDraw)));
  EXPECT_FALSE(clicked_notes_apply(tool(EditTool::LineSelect)));
  EXPECT_FALSE(clicked_notes_apply(tool(EditTool::Clipboard)));
}

}  // namespace
}  // namespace sonarod::viewer
