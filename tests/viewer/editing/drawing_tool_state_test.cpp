// The drawing tool's state on its own: the radio rules of the five tools (a click never raises the
// pressed button, a right press raises all five, F1 to F4 toggle), the colour, the switches kept
// in the session, quantising, and the listener the window shows it through.
#include "viewer/editing/drawing_tool_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

class DrawingToolStateTest : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
};

TEST_F(DrawingToolStateTest, StartsWithNoToolWhiteAllSwitchesDownAndNoQuantising) {
  session.tool_switches = {false, false, false};  // left up by an earlier window
  const DrawingToolState state(session);
  EXPECT_EQ(state.tool(), EditTool::None);
  EXPECT_EQ(state.colour_cell(), 15);
  EXPECT_EQ(state.colour_code(), 16);
  EXPECT_TRUE(state.pen_show());
  EXPECT_TRUE(state.line_show());
  EXPECT_TRUE(state.pen_midi());
  EXPECT_TRUE(session.tool_switches.pen_show && session.tool_switches.line_show && session.tool_switches.pen_midi)
      << "the graph and playback read the switches in the session";
  EXPECT_FALSE(state.quantize());
  EXPECT_EQ(state.quantize_division(), 16);

  const ToolState snapshot = state.tool_state();
  EXPECT_EQ(snapshot.tool, EditTool::None);
  EXPECT_EQ(snapshot.colour_code, 16);
  EXPECT_TRUE(snapshot.pen_show);
  EXPECT_TRUE(snapshot.line_show);
  EXPECT_FALSE(snapshot.quantize);
  EXPECT_EQ(snapshot.quantize_division, 16);
}

// What the user does to the five mode buttons and the F keys.
enum class Act { Click, RightPress, Key, Close };
struct Step {
  Act act;
  EditTool tool;  // the button clicked, or the key's tool (F1 pen .. F4 line select)
};

TEST_F(DrawingToolStateTest, ToolsActAsARadioGroupThatARightPressRaisesWhole) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    EditTool tool;
  };
  const EditTool pen = EditTool::PenDraw, line = EditTool::LineDraw, pen_select = EditTool::PenSelect,
                 line_select = EditTool::LineSelect, clipboard = EditTool::Clipboard, none = EditTool::None;
  const Case cases[] = {
      {"a click chooses", {{Act::Click, pen}}, pen},
      {"a click on the pressed button keeps it down", {{Act::Click, line}, {Act::Click, line}}, line},
      {"a click on another raises the first", {{Act::Click, pen}, {Act::Click, clipboard}}, clipboard},
      {"a right press raises all", {{Act::Click, pen_select}, {Act::RightPress, line}}, none},
      {"a right press with none down", {{Act::RightPress, pen}}, none},
      {"a click after a right press", {{Act::Click, pen}, {Act::RightPress, pen}, {Act::Click, pen}}, pen},
      {"a key chooses", {{Act::Key, line_select}}, line_select},
      {"the same key again raises it", {{Act::Key, pen}, {Act::Key, pen}}, none},
      {"a key over another tool", {{Act::Click, clipboard}, {Act::Key, line}}, line},
      {"a key after a click of its tool", {{Act::Click, pen_select}, {Act::Key, pen_select}}, none},
      {"closing the window raises all", {{Act::Click, line}, {Act::Close, none}}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingToolState state(session);
    for (const Step& step : c.steps) {
      switch (step.act) {
        case Act::Click: state.click_tool(step.tool); break;
        case Act::RightPress: state.right_press_tool(); break;
        case Act::Key: state.toggle_tool(step.tool); break;
        case Act::Close: state.clear_tool(); break;
      }
    }
    EXPECT_EQ(state.tool(), c.tool);
    EXPECT_EQ(state.tool_state().tool, c.tool);
  }
}

TEST_F(DrawingToolStateTest, ARightPressRaisesEveryOneOfTheFive) {
  for (EditTool tool :
       {EditTool::PenDraw, EditTool::LineDraw, EditTool::PenSelect, EditTool::LineSelect, EditTool::Clipboard}) {
    DrawingToolState state(session);
    state.click_tool(tool);
    ASSERT_EQ(state.tool(), tool);
    state.right_press_tool();
    EXPECT_EQ(state.tool(), EditTool::None) << static_cast<int>(tool);
  }
}

// Each switch is the session's: the graph and the playback see a change at once, and so does the
// state the editing operations take; the others stay as they are.
TEST_F(DrawingToolStateTest, SwitchesAreTheSessionsAndReachTheEditingState) {
  DrawingToolState state(session);
  state.set_pen_show(false);
  EXPECT_FALSE(session.tool_switches.pen_show);
  EXPECT_FALSE(state.tool_state().pen_show);
  EXPECT_TRUE(state.tool_state().line_show);
  EXPECT_TRUE(session.tool_switches.pen_midi);

  state.set_line_show(false);
  EXPECT_FALSE(session.tool_switches.line_show);
  EXPECT_FALSE(state.tool_state().line_show);

  state.set_pen_midi(false);
  EXPECT_FALSE(session.tool_switches.pen_midi);
  EXPECT_FALSE(state.pen_midi());

  state.set_pen_show(true);
  EXPECT_TRUE(session.tool_switches.pen_show);
  EXPECT_FALSE(session.tool_switches.line_show);
  EXPECT_FALSE(session.tool_switches.pen_midi);

  // Whoever writes the session's switches (the MIDI settings window holds pen-MIDI off through the
  // state, tests write them directly), the state reads the same.
  session.tool_switches.line_show = true;
  EXPECT_TRUE(state.line_show());
  EXPECT_TRUE(state.tool_state().line_show);
}

TEST_F(DrawingToolStateTest, ColourCellsOutsideTheGridAreIgnored) {
  DrawingToolState state(session);
  struct Case {
    int cell, kept_cell;
  };
  for (const Case& c : {Case{9, 9}, Case{0, 0}, Case{-1, 0}, Case{16, 0}, Case{15, 15}, Case{100, 15}}) {
    state.choose_colour_cell(c.cell);
    EXPECT_EQ(state.colour_cell(), c.kept_cell) << c.cell;
    EXPECT_EQ(state.colour_code(), c.kept_cell + 1) << c.cell;
    EXPECT_EQ(state.tool_state().colour_code, c.kept_cell + 1) << c.cell;
  }
}

TEST_F(DrawingToolStateTest, QuantisingTakesOnlyTheMenusDivisions) {
  DrawingToolState state(session);
  state.set_quantize(true);
  EXPECT_TRUE(state.tool_state().quantize);
  struct Case {
    int division;
    bool offered;
    int kept;
  };
  for (const Case& c : {Case{4, true, 4}, Case{3, false, 4}, Case{256, true, 256}, Case{512, false, 256},
                        Case{0, false, 256}, Case{1, false, 256}, Case{2, true, 2}, Case{-4, false, 2}}) {
    EXPECT_EQ(state.choose_quantize_division(c.division), c.offered) << c.division;
    EXPECT_EQ(state.quantize_division(), c.kept) << c.division;
    EXPECT_EQ(state.tool_state().quantize_division, c.kept) << c.division;
  }
  for (int division : QuantizeDivisions) EXPECT_TRUE(state.choose_quantize_division(division)) << division;
  state.set_quantize(false);
  EXPECT_FALSE(state.tool_state().quantize);
  EXPECT_EQ(state.tool_state().quantize_division, 256) << "the division is kept while quantising is off";
}

// The window shows the state from the listener: it is told after every choice, the state already
// changed, also when a click left the state as it was (the click moved the button).
TEST_F(DrawingToolStateTest, TheListenerHearsEveryChoiceAfterItIsMade) {
  DrawingToolState state(session);
  std::vector<std::string> heard;
  state.set_listener([&] {
    heard.push_back(std::to_string(static_cast<int>(state.tool())) + " " + std::to_string(state.colour_cell()) +
                    " " + std::to_string(state.pen_midi()) + " " + std::to_string(state.quantize_division()));
  });
  state.click_tool(EditTool::LineDraw);
  state.click_tool(EditTool::LineDraw);
  state.right_press_tool();
  state.toggle_tool(EditTool::PenDraw);
  state.choose_colour_cell(3);
  state.set_pen_midi(false);
  state.choose_quantize_division(64);
  state.set_quantize(true);
  state.set_pen_show(false);
  state.set_line_show(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"2 15 1 16", "2 15 1 16", "0 15 1 16", "1 15 1 16", "1 3 1 16",
                                             "1 3 0 16", "1 3 0 64", "1 3 0 64", "1 3 0 64", "1 3 0 64"}));
}

// The graph follows the state through the session: a show switch set tells Shown after the switch is
// in place; every choice of the tool unselects the drawing and tells Selection; the other choices
// change nothing the graph shows and tell nothing.
TEST_F(DrawingToolStateTest, ShowSwitchesAndToolChoicesTellTheSession) {
  DrawingToolState state(session);
  session.recording.frame_count = 10;
  struct Recorder final : SessionListener {
    explicit Recorder(const Session& s) : session(s) {}
    void session_changed(SessionChange change) override {
      heard.push_back({change, session.tool_switches.pen_show, session.tool_switches.line_show,
                       session.drawing[3][0]});
    }
    struct Heard {
      SessionChange change;
      bool pen_show, line_show;
      std::uint8_t line_cell;
      bool operator==(const Heard&) const = default;
    };
    const Session& session;
    std::vector<Heard> heard;
  } recorder(session);
  session.add_listener(&recorder);
  using Heard = Recorder::Heard;
  constexpr std::uint8_t Line = 2;
  constexpr std::uint8_t SelectedLine = Line | SelectedFlag;
  const struct {
    const char* choice;
    std::function<void()> make;
    std::vector<Heard> told;
  } cases[] = {
      {"pen show up", [&] { state.set_pen_show(false); }, {{SessionChange::Shown, false, true, SelectedLine}}},
      {"line show up", [&] { state.set_line_show(false); }, {{SessionChange::Shown, false, false, SelectedLine}}},
      {"line show down", [&] { state.set_line_show(true); }, {{SessionChange::Shown, false, true, SelectedLine}}},
      {"a tool clicked", [&] { state.click_tool(EditTool::LineSelect); }, {{SessionChange::Selection, false, true, Line}}},
      {"the same tool clicked", [&] { state.click_tool(EditTool::LineSelect); }, {{SessionChange::Selection, false, true, Line}}},
      {"a key's tool", [&] { state.toggle_tool(EditTool::PenDraw); }, {{SessionChange::Selection, false, true, Line}}},
      {"a right press", [&] { state.right_press_tool(); }, {{SessionChange::Selection, false, true, Line}}},
      {"no tool", [&] { state.clear_tool(); }, {{SessionChange::Selection, false, true, Line}}},
      {"pen MIDI", [&] { state.set_pen_midi(false); }, {}},
      {"a colour", [&] { state.choose_colour_cell(4); }, {}},
      {"quantising", [&] { state.set_quantize(true); }, {}},
      {"a division", [&] { state.choose_quantize_division(8); }, {}},
  };
  for (const auto& c : cases) {
    session.drawing[3][0] = SelectedLine;
    recorder.heard.clear();
    c.make();
    EXPECT_EQ(recorder.heard, c.told) << c.choice;
  }
  session.remove_listener(&recorder);
}

TEST_F(DrawingToolStateTest, TheDraftsRangeIsTwoNoteColumnsInEitherOrder) {
  DrawingToolState state(session);
  EXPECT_EQ(state.draft_lowest_column(), FirstNoteColumn);
  EXPECT_EQ(state.draft_highest_column(), LastNoteColumn);
  int heard = 0;
  state.set_listener([&] { ++heard; });
  state.set_draft_range(48, 30);
  EXPECT_EQ(state.draft_lowest_column(), 30);
  EXPECT_EQ(state.draft_highest_column(), 48);
  for (const auto& [first, second] : {std::pair{1, 40}, {30, 76}, {-5, 200}}) {
    state.set_draft_range(first, second);
    EXPECT_EQ(state.draft_lowest_column(), 30) << first << ".." << second << " is refused";
    EXPECT_EQ(state.draft_highest_column(), 48) << first << ".." << second << " is refused";
  }
  state.set_draft_range(FirstNoteColumn, LastNoteColumn);
  EXPECT_EQ(state.draft_lowest_column(), FirstNoteColumn);
  EXPECT_EQ(state.draft_highest_column(), LastNoteColumn);
  EXPECT_EQ(heard, 5);
}

}  // namespace
}  // namespace sonarod::viewer
