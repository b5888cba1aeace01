/*
 * Holds the drawing tool's choices and passes each one on, storing the value first and calling the
 * window's listener last. Choices that alter what the graph shows also notify the session in
 * between. Rejected values leave the state alone but still reach the listener, so the window can
 * put its controls back.
 */
#include "viewer/editing/drawing_tool_state.h"

#include <algorithm>

#include "common/palette.h"
#include "viewer/editing/drawing_file.h"

namespace sonarod::viewer {

DrawingToolState::DrawingToolState(Session& session)
    : session_(session), switches_(session.tool_switches), colour_cell_(common::GridCellCount - 1) {
  // The member is a reference, so this assignment resets the session's own switches.
  switches_ = DrawToolSwitches{};  // all three down
}

void DrawingToolState::changed() {
  if (listener_) listener_();
}

// The tool is stored and the selection reset before the notice goes out, so whoever redraws on it
// finds both up to date.
void DrawingToolState::set_tool(EditTool tool) {
  tool_ = tool;
  reset_draw_select(session_);
  session_.notify(SessionChange::Selection);
  changed();
}

void DrawingToolState::click_tool(EditTool tool) { set_tool(tool); }

void DrawingToolState::right_press_tool() { set_tool(EditTool::None); }

// Pressing the key of the current tool gives none; pressing it again brings the tool back.
void DrawingToolState::toggle_tool(EditTool tool) { set_tool(tool_ == tool ? EditTool::None : tool); }

std::uint8_t DrawingToolState::colour_code() const { return common::colour_code_of_grid_cell(colour_cell_); }

void DrawingToolState::choose_colour_cell(int cell) {
  if (cell >= 0 && cell < common::GridCellCount) colour_cell_ = cell;
  changed();
}

void DrawingToolState::set_pen_show(bool down) {
  switches_.pen_show = down;
  session_.notify(SessionChange::Shown);
  changed();
}

void DrawingToolState::set_line_show(bool down) {
  switches_.line_show = down;
  session_.notify(SessionChange::Shown);
  changed();
}

// Sends no session notice, unlike the two show switches: only the listener hears of it.
void DrawingToolState::set_pen_midi(bool down) {
  switches_.pen_midi = down;
  changed();
}

void DrawingToolState::set_quantize(bool down) {
  quantize_ = down;
  changed();
}

// With 12, for example, the division stays as it was and the result is false.
bool DrawingToolState::choose_quantize_division(int division) {
  const bool offered = std::find(QuantizeDivisions.begin(), QuantizeDivisions.end(), division) != QuantizeDivisions.end();
  if (offered) quantize_division_ = division;
  changed();
  return offered;
}

ToolState DrawingToolState::tool_state() const {
  ToolState state;
  state.tool = tool_;
  state.colour_code = colour_code();
  state.pen_show = switches_.pen_show;
  state.line_show = switches_.line_show;
  state.quantize = quantize_;
  state.quantize_division = quantize_division_;
  return state;
}

// Both columns must be valid or neither is taken. Columns 40 and 12 are stored as 12 to 40, so the
// lowest never exceeds the highest.
void DrawingToolState::set_draft_range(int first_column, int second_column) {
  const auto valid = [](int column) { return column >= FirstNoteColumn && column <= LastNoteColumn; };
  if (valid(first_column) && valid(second_column)) {
    draft_lowest_column_ = std::min(first_column, second_column);
    draft_highest_column_ = std::max(first_column, second_column);
  }
  changed();
}

void DrawingToolState::set_draft_voice_below(bool below) {
  draft_voice_below_ = below;
  changed();
}

}  // namespace sonarod::viewer
