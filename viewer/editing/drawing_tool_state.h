// The drawing tool's state: the tool (none or one of the five modes), the colour, the show and
// pen-MIDI switches, quantising and its division. The drawing-tool window shows it and changes it
// through its buttons, grid and menu; graph mouse editing, the transport and the main window read
// it here (the switches through the session), never from the buttons.
//
// The switches live in the session's DrawToolSwitches, where the graph rendering and the playback,
// which do not see the editing layer, read them; the state reads and writes them there and tells the
// session's listeners what the graph then shows differently: a show switch set is the Shown notice,
// a tool chosen drops the selection with the Selection notice (the graph view redraws on both).
// Plain C++, on the user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "viewer/editing/editing.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// The divisions of the line interval the quantise menu offers, in its order (1/2 .. 1/256).
inline constexpr std::array<int, 8> QuantizeDivisions{2, 4, 8, 16, 32, 64, 128, 256};

class DrawingToolState {
 public:
  // The switches are the session's; they start down.
  explicit DrawingToolState(Session& session);
  DrawingToolState(const DrawingToolState&) = delete;
  DrawingToolState& operator=(const DrawingToolState&) = delete;

  // Called after every call that chooses or sets something, changed or not, with the state already
  // as it now is: the window shows it again (a click may have moved a button the state keeps).
  void set_listener(std::function<void()> listener) { listener_ = std::move(listener); }

  // --- The tool: the five mode buttons act as a radio group ------------------------------------------
  // Every choice below, of the tool it was or another, unselects whatever was selected.
  EditTool tool() const { return tool_; }
  // A left click on a mode button: its tool. A click on the tool already chosen keeps it (a click
  // never raises the pressed button).
  void click_tool(EditTool tool);
  // A right press on any mode button: no tool (all five raised).
  void right_press_tool();
  // F1 to F4 (pen, line, pen select, line select): the key's tool, or no tool when it was chosen.
  void toggle_tool(EditTool tool);
  // No tool (the window was closed).
  void clear_tool() { right_press_tool(); }

  // --- The colour ----------------------------------------------------------------------------------
  // The grid cell chosen, 0..15; at first the last cell, white.
  int colour_cell() const { return colour_cell_; }
  // Its colour code, cell + 1 (1..16).
  std::uint8_t colour_code() const;
  // Chooses grid cell `cell`; a cell outside 0..15 is ignored.
  void choose_colour_cell(int cell);

  // --- The switches (the session's) ------------------------------------------------------------------
  bool pen_show() const { return switches_.pen_show; }
  bool line_show() const { return switches_.line_show; }
  bool pen_midi() const { return switches_.pen_midi; }
  void set_pen_show(bool down);
  void set_line_show(bool down);
  void set_pen_midi(bool down);

  // --- Quantising ----------------------------------------------------------------------------------
  bool quantize() const { return quantize_; }
  void set_quantize(bool down);
  // The division N of the line interval quantising snaps to (1/N); at first 16.
  int quantize_division() const { return quantize_division_; }
  // Chooses one of QuantizeDivisions; any other value is ignored. True when it was one.
  bool choose_quantize_division(int division);

  // --- The melody draft's pitch range ----------------------------------------------------------------
  // Note columns 2..75 (B1..C8), at first all of them: the draft takes the strongest line within
  // them (by default the top voice that carries the tune).
  int draft_lowest_column() const { return draft_lowest_column_; }
  int draft_highest_column() const { return draft_highest_column_; }
  // Sets the range, the two columns in either order; a column outside 2..75 leaves it as it was.
  void set_draft_range(int first_column, int second_column);
  // Whether the draft follows the voice just below the top one (an ensemble's second voice) in
  // place of the top voice; at first not.
  bool draft_voice_below() const { return draft_voice_below_; }
  void set_draft_voice_below(bool below);

  // The whole state as the editing operations take it.
  ToolState tool_state() const;

 private:
  void changed();
  void set_tool(EditTool tool);

  Session& session_;
  DrawToolSwitches& switches_;
  EditTool tool_ = EditTool::None;
  int colour_cell_;
  bool quantize_ = false;
  int quantize_division_ = 16;
  int draft_lowest_column_ = FirstNoteColumn;
  int draft_highest_column_ = LastNoteColumn;
  bool draft_voice_below_ = false;
  std::function<void()> listener_;
};

}  // namespace sonarod::viewer
