/*
 * Checks the undo history of a drawing session: editing operations run inside a gesture, and the
 * tests compare the session before the gesture, after it, after undo and after redo. A gesture
 * runs from begin() to the matching end(), or through apply_as_one_step(); only the outermost end
 * turns it into a step. The comparisons go through a snapshot that leaves selection flags out,
 * because selecting is not an undoable change. Further tests cover the saved position, the limits
 * on step count and memory, and the notices to listeners.
 */
#include "viewer/editing/drawing_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/viewer/editing/drawing_fixture.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/editing.h"

namespace sonarod::viewer {
namespace {

constexpr int Frames = 400;

// Everything a step may change: the cells without selection flags, the instrument setup, the
// clicked notes.
struct DrawingState {
  std::vector<std::uint8_t> cells;
  InstrumentSetup instruments;
  std::vector<std::uint8_t> clicked;
  // The defaulted comparison goes member by member, so a field added to this struct is checked by
  // every test that compares snapshots.
  friend bool operator==(const DrawingState&, const DrawingState&) = default;
};

// Reads the cells as one flat run of Frames rows, ColumnCount cells each, so the session must hold
// an open file of Frames frames with its rows lying one after another.
DrawingState state_of(const Session& session) {
  DrawingState state;
  const std::uint8_t* cells = session.drawing.data();
  for (std::size_t i = 0; i < std::size_t(Frames) * ColumnCount; ++i) {
    // The flag has to go: undo writes cells back unselected, so a cell that was 7 | SelectedFlag
    // returns as 7 and an unmasked snapshot would never match.
    state.cells.push_back(static_cast<std::uint8_t>(cells[i] & ~SelectedFlag));
  }
  state.instruments = instrument_setup_of(session);
  state.clicked.assign(session.midi.clicked_notes, session.midi.clicked_notes + ColumnCount);
  return state;
}

ToolState tool(EditTool t, std::uint8_t colour = 3) {
  ToolState state;
  state.tool = t;
  state.colour_code = colour;
  return state;
}

// SetUp writes its cells straight into the session, outside any gesture, so they form the starting
// state: no step is recorded for them and the history still counts as unmodified.
class History : public drawing_test::DrawingModel {
 protected:
  void SetUp() override {
    open_file_of(Frames);
    // A drawing to start from: two lines and two marks, one of them selected.
    session.drawing[100][0] = 1;
    session.drawing[150][0] = 1;
    for (int f = 110; f <= 130; ++f) session.drawing[f][40] = 5;
    for (int f = 200; f <= 220; ++f) session.drawing[f][50] = 7 | SelectedFlag;
    // Both lines are selected too, so the cases on selected lines have something to act on; the
    // mark in column 40 stays unselected.
    session.drawing[100][0] |= SelectedFlag;
    session.drawing[150][0] |= SelectedFlag;
  }
  DrawingHistory history{session};
};

// Each of the user's changes, made as one gesture: one step that undo takes back exactly and
// redo does again exactly, the drawing marked modified until undone.
struct GestureCase {
  // Also becomes the suffix of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::function<void(Session&)> change;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages; without it a failing case would be printed as raw bytes.
void PrintTo(const GestureCase& gesture, std::ostream* out) {
  *out << gesture.name;
}

class EveryGesture : public History, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(EveryGesture, IsOneStepThatUndoAndRedoReproduce) {
  const DrawingState before = state_of(session);
  history.begin();
  GetParam().change(session);
  const StepEffect effect = history.end();
  const DrawingState after = state_of(session);
  // Without a real change, the undo and redo comparisons below would pass without proving
  // anything.
  ASSERT_NE(after, before) << "the case changes something";
  EXPECT_TRUE(effect.any());
  EXPECT_EQ(history.undo_steps(), 1u);

  EXPECT_TRUE(history.undo().any());
  EXPECT_EQ(state_of(session), before);
  EXPECT_FALSE(history.modified());
  EXPECT_TRUE(history.redo().any());
  EXPECT_EQ(state_of(session), after);
  // After redo the drawing is modified only if cells or instruments differ. For clicked_note_chord
  // neither does, so false is expected there although a step was made.
  EXPECT_EQ(history.modified(), after.cells != before.cells || !(after.instruments == before.instruments));
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, EveryGesture,
    ::testing::Values(
        GestureCase{"pen_stroke", [](Session& s) { draw_pen_run(s, tool(EditTool::PenDraw), 300, 330, 60); }},
        GestureCase{"quantised_pen_stroke",
                    [](Session& s) {
                      ToolState t = tool(EditTool::PenDraw);
                      t.quantize = true;
                      draw_pen_run(s, t, 110, 130, 41);
                    }},
        GestureCase{
            "line",
            [](Session& s) { line_press_in_notes(s, tool(EditTool::LineDraw), EditButton::Left, 40); }},
        GestureCase{
            "line_erased",
            [](Session& s) { line_press_in_notes(s, tool(EditTool::LineDraw), EditButton::Right, 102); }},
        GestureCase{"pen_mark_erased", [](Session& s) { erase_pen_mark(s, 120, 40); }},
        GestureCase{"selection_deleted", [](Session& s) { delete_selected(s, tool(EditTool::PenSelect)); }},
        GestureCase{"selection_recoloured",
                    [](Session& s) { recolour_selected(s, tool(EditTool::LineSelect, 9)); }},
        GestureCase{"line_series",
                    [](Session& s) { add_series_line(s, tool(EditTool::LineSelect), SeriesSide::Right); }},
        GestureCase{"erase_then_draw_in_one_drag",
                    [](Session& s) {
                      // The erase hits the mark at frames 110 to 130 and the run adds cells at 10
                      // to 20 in the same column, so one step must hold both a removal and an
                      // addition.
                      erase_pen_mark(s, 120, 40);
                      draw_pen_run(s, tool(EditTool::PenDraw), 10, 20, 40);
                    }},
        GestureCase{"instrument_setup",
                    [](Session& s) {
                      // Leaves every cell alone, so here the step and the modified state rest on
                      // the instrument setup only.
                      s.midi.program[3] = 41;
                      s.midi.velocity[8] = 64;
                    }},
        GestureCase{"clicked_note_chord",
                    [](Session& s) {
                      press_clicked_notes(s, EditButton::Left, true, 36);
                      press_clicked_notes(s, EditButton::Left, true, 40);
                    }}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST_F(History, LoadingADrawingFileIsOneStepWithItsInstruments) {
  test_support::ScratchFolder folder;
  session.recording.drawing_path = folder.file("song.sdw");
  const DrawingState before = state_of(session);
  Session other;
  other.recording.frame_count = Frames;
  other.drawing[5][0] = 2;
  other.midi.program[1] = 19;
  const std::string bytes = drawing_file_bytes(other);
  std::FILE* file = std::fopen(session.recording.drawing_path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Closing flushes the buffered bytes; the load below reads the same path and could otherwise
  // find the file incomplete.
  std::fclose(file);

  bool loaded = false;
  // apply_as_one_step returns the effect of the step, so the result of the load has to come out
  // through the captured variable.
  const StepEffect effect =
      history.apply_as_one_step("load", [&] { loaded = read_drawing_file(session, hooks); });
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(effect.drawing);
  EXPECT_TRUE(effect.instruments);
  EXPECT_EQ(session.midi.program[1], 19);
  history.undo();
  EXPECT_EQ(state_of(session), before);
  EXPECT_EQ(session.midi.program[1], 0);
}

TEST_F(History, SelectingAloneMakesNoStep) {
  const StepEffect effect = history.apply_as_one_step("select", [&] {
    // All three calls touch selection flags only, and a step is judged without them.
    select_all(session, tool(EditTool::PenSelect));
    reset_draw_select(session);
    select_lines(session, 0, Frames - 1);
  });
  EXPECT_FALSE(effect.any());
  EXPECT_FALSE(history.can_undo());
  EXPECT_FALSE(history.modified());
}

TEST_F(History, NestedPartsOfAGestureMakeOneStepWhenTheOutermostEnds) {
  history.begin();
  draw_pen_run(session, tool(EditTool::PenDraw), 0, 5, 10);
  history.apply_as_one_step("inner", [&] { draw_pen_run(session, tool(EditTool::PenDraw), 6, 9, 11); });
  EXPECT_EQ(history.undo_steps(), 0u) << "still open";
  history.begin();
  erase_pen_mark(session, 120, 40);
  // Two gestures are open here: this end closes the inner one and yields an empty effect, the next
  // closes the outer one and reports everything since the first begin, including the stroke from
  // apply_as_one_step.
  EXPECT_FALSE(history.end().any()) << "the inner end makes no step";
  EXPECT_TRUE(history.end().drawing);
  EXPECT_EQ(history.undo_steps(), 1u);
  history.undo();
  EXPECT_EQ(session.drawing[0][10], 0);
  EXPECT_EQ(session.drawing[6][11], 0);
  EXPECT_EQ(session.drawing[120][40], 5);
}

TEST_F(History, UndoClosesAGestureWhoseEndNeverCame) {
  history.begin();
  history.begin();
  draw_pen_run(session, tool(EditTool::PenDraw), 0, 5, 10);
  // Closes both open levels, records the stroke as a step and takes that step back at once; the
  // redo checked below shows that it was recorded and not just dropped.
  history.undo();
  EXPECT_FALSE(history.gesture_open());
  EXPECT_EQ(session.drawing[3][10], 0);
  EXPECT_TRUE(history.can_redo());
}

TEST_F(History, UndoClearsTheSelectionFlagsItWrites) {
  history.apply_as_one_step("delete", [&] { delete_selected(session, tool(EditTool::PenSelect)); });
  ASSERT_EQ(session.drawing[210][50], 0);
  history.undo();
  EXPECT_EQ(session.drawing[210][50], 7) << "back, not selected";
}

TEST_F(History, ANewStepEndsTheStepsThatWereUndone) {
  for (int f = 0; f < 3; ++f) {
    history.apply_as_one_step("line", [&] { session.drawing[10 + f][0] = 2; });
  }
  history.undo();
  history.undo();
  // Of the lines at frames 10, 11 and 12 only the first is still in place, so this step becomes
  // the second and the two undone ones can no longer be redone.
  history.apply_as_one_step("line", [&] { session.drawing[50][0] = 4; });
  EXPECT_FALSE(history.can_redo());
  EXPECT_EQ(history.undo_steps(), 2u);
  EXPECT_EQ(session.drawing[11][0], 0);
  EXPECT_EQ(session.drawing[50][0], 4);
}

// The drawing is modified exactly when it differs from the saved one: undo back to the save is no
// change; a save reached by redo is none either; steps of the clicked notes alone never are.
TEST_F(History, ModifiedFollowsTheSavedPosition) {
  auto line = [&](int frame) { history.apply_as_one_step("line", [&] { session.drawing[frame][0] = 2; }); };
  EXPECT_FALSE(history.modified());
  line(1);
  EXPECT_TRUE(history.modified());
  history.mark_saved();
  EXPECT_FALSE(history.modified());
  line(2);
  EXPECT_TRUE(history.modified());
  history.undo();
  EXPECT_FALSE(history.modified());
  history.undo();
  EXPECT_TRUE(history.modified()) << "before the save";
  history.redo();
  EXPECT_FALSE(history.modified());
  // This step replaces the undone line(2). It lies after the save but changes nothing that is
  // saved, so the position still counts as the saved one.
  history.apply_as_one_step("chord", [&] { session.midi.clicked_notes[30] = 1; });
  EXPECT_FALSE(history.modified()) << "clicked notes are not saved with the drawing";
  // The first undo takes back the chord, the second line(1), which leaves the history one step
  // before the save.
  history.undo();
  history.undo();
  line(3);  // the saved drawing lies in the steps this one ended
  history.undo();
  EXPECT_TRUE(history.modified()) << "the saved drawing cannot be reached any more";
  // Clearing takes the present drawing as the new reference for modified(), whatever was saved
  // before.
  history.clear();
  EXPECT_FALSE(history.modified());
  EXPECT_FALSE(history.can_undo());
}

TEST_F(History, KeepsAThousandStepsAndDropsTheOldest) {
  session.drawing.fill(0);  // every step below then changes a cell of its own
  auto step = [&](int k) {
    // The pair (k % 400, k % 74) first repeats after 14800 steps, so the 1200 steps hit different
    // cells, and the value 1 to 16 is never the 0 already there.
    history.apply_as_one_step("pen",
                              [&] { session.drawing[k % Frames][2 + k % 74] = std::uint8_t(1 + k % 16); });
  };
  for (int k = 0; k < 200; ++k) step(k);
  const DrawingState after_200 = state_of(session);
  for (int k = 200; k < 1200; ++k) step(k);
  EXPECT_EQ(history.undo_steps(), DrawingHistory::MaxSteps);
  while (history.can_undo()) history.undo();
  // With 1200 steps made and the last 1000 kept, undoing them all ends at the state after step
  // 200, not at the empty drawing.
  EXPECT_EQ(state_of(session), after_200);
  EXPECT_TRUE(history.modified()) << "the state at clear() was dropped";
}

TEST_F(History, BeyondTheMemoryBudgetKeepsTheGuaranteedSteps) {
  // A second history on the same session; the fixture's own one sees no gesture in this test.
  DrawingHistory small(session, /*memory_budget_bytes=*/64 * 1024);
  for (int k = 0; k < 300; ++k) {
    // Every step changes a whole frame range: about 2 × 1520 bytes.
    small.apply_as_one_step("stroke", [&] {
      // Alternating 3 and 4 makes each step change all 20 × 76 cells; repeating one value would
      // make no step after the first.
      for (int f = 0; f < 20; ++f) std::memset(session.drawing[f], k % 2 ? 3 : 4, ColumnCount);
    });
  }
  // At about 3040 bytes a step, the budget of 65536 bytes would hold only some 21 steps, so the
  // guaranteed number wins and the memory used goes over the budget.
  EXPECT_EQ(small.undo_steps(), DrawingHistory::GuaranteedSteps);
  EXPECT_GT(small.memory_bytes(), std::size_t{64 * 1024});
}

TEST_F(History, AStepKeepsOnlyTheCellsItChanged) {
  history.apply_as_one_step("pen", [&] {
    // The two cells lie at opposite ends of the drawing, so storing the whole range between them,
    // about 30000 bytes, would fail the limit as well.
    session.drawing[399][75] = 3;
    session.drawing[0][2] = 3;
  });
  EXPECT_LT(history.memory_bytes(), 512u) << "two cells, not a copy of the drawing";
}

TEST_F(History, TellsItsListenerOfEveryChange) {
  int told = 0;
  history.set_listener([&] { ++told; });
  history.apply_as_one_step("nothing", [] {});
  EXPECT_EQ(told, 0);
  history.apply_as_one_step("line", [&] { session.drawing[3][0] = 2; });
  history.undo();
  history.redo();
  history.mark_saved();
  history.clear();
  // One notice each for the line, undo, redo, mark_saved and clear.
  EXPECT_EQ(told, 5);
}

// Records the effects the history tells.
class EffectRecorder : public HistoryListener {
 public:
  void history_changed(const StepEffect& effect) override { effects.push_back(effect); }
  std::vector<StepEffect> effects;
};

// A field added to StepEffect must be compared here too, or the test below will not notice when it
// is wrong.
bool same(const StepEffect& a, const StepEffect& b) {
  return a.drawing == b.drawing && a.instruments == b.instruments && a.clicked_notes == b.clicked_notes;
}

// Each listener hears what every step, undo and redo changed, and an empty effect for clear and
// mark_saved; a step that changed nothing is no notice.
TEST_F(History, TellsItsListenersWhatEachChangeChanged) {
  EffectRecorder graph;
  EffectRecorder other;
  history.add_listener(&graph);
  history.add_listener(&other);
  history.apply_as_one_step("nothing", [] {});
  history.apply_as_one_step("line", [&] { session.drawing[3][0] = 2; });
  history.apply_as_one_step("program", [&] { session.midi.program[2] = 17; });
  history.apply_as_one_step("click", [&] { session.midi.clicked_notes[40] = 1; });
  history.undo();
  history.redo();
  history.mark_saved();
  history.remove_listener(&other);
  history.clear();
  // In order: line, program, click, undo of the click, its redo, mark_saved, clear. Undo and redo
  // report the same effect as the step they move over.
  const std::vector<StepEffect> expected = {{true, false, false}, {false, true, false}, {false, false, true},
                                            {false, false, true}, {false, false, true}, {},
                                            {}};
  // Stops the test on a wrong count, since the loop below indexes both lists by the expected size.
  ASSERT_EQ(graph.effects.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(graph.effects[i], expected[i])) << i;
  EXPECT_EQ(other.effects.size(), expected.size() - 1) << "removed before the clear";
}

}  // namespace
}  // namespace sonarod::viewer
