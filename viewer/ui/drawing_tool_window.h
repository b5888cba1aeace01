// The drawing-tool window: a small tool window floating above the main window that shows the
// drawing tool's state (DrawingToolState: the editing tool, the colour, the show and pen-MIDI
// switches, quantising), changes it through its buttons, grid and menu, and acts on the drawing
// through its other buttons (select all, delete, the line series, load and save, the melody draft).
// The rest of the viewer reads the state, not the buttons.
//
// It asks no redraw of the graph: a change of the drawing is a step of the undo history, a show
// switch or a choice of the tool the state tells the session, and a selection alone the window tells
// the session (SessionChange::Selection); the graph view follows those notices.
//
// Two tool bars across the top, the colour grid below them. The five mode buttons show the state's
// tool: a click never raises the pressed button; a right press on any of them raises all five (no
// tool). The quantise button's right press opens the menu of divisions.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <utility>

#include "common/ui/colour_grid.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/drawing_history.h"
#include "viewer/editing/drawing_tool_state.h"
#include "viewer/editing/editing.h"
#include "viewer/opening/melody_draft_command.h"

class QAction;
class QMenu;
class QToolBar;

namespace sonarod::viewer {


// What the tool window needs of the main window.
struct DrawingToolEnvironment {
  QWidget* main_window = nullptr;  // placed beside it, floats above it
  // The main window's key commands: every key pressed in the tool window goes there.
  std::function<void(int key, Qt::KeyboardModifiers modifiers)> key_pressed;
  // What loading and saving the drawing call outside the session.
  DrawingHooks drawing_hooks;
  // The undo history the buttons' changes go into as one step each; null: none kept.
  DrawingHistory* history = nullptr;
  // The Load and Save buttons; empty: load_drawing and save_drawing on the session.
  std::function<bool()> load_drawing;
  std::function<bool()> save_drawing;
  // Runs the melody draft's analysis at the recording's own tuning (up to a second for a long
  // recording); empty: at once, on the user-interface thread.
  JobRunner run_analysis;
};

class DrawingToolWindow : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(DrawingToolWindow)

 public:
  DrawingToolWindow(Session& session, DrawingToolEnvironment environment);

  // --- Controls ------------------------------------------------------------------------------------
  QToolBar* edit_bar() const { return edit_bar_; }  // top row: selection, lines, switches, quantise
  QToolBar* mode_bar() const { return mode_bar_; }  // second row: the five modes, load and save
  QToolButton* pen_draw_button() const { return pen_draw_button_; }
  QToolButton* line_draw_button() const { return line_draw_button_; }
  QToolButton* pen_select_button() const { return pen_select_button_; }
  QToolButton* line_select_button() const { return line_select_button_; }
  QToolButton* clipboard_button() const { return clipboard_button_; }
  QToolButton* delete_selection_button() const { return delete_selection_button_; }
  QToolButton* select_all_button() const { return select_all_button_; }
  QToolButton* extend_lines_left_button() const { return extend_lines_left_button_; }
  QToolButton* extend_lines_right_button() const { return extend_lines_right_button_; }
  QToolButton* pen_midi_switch() const { return pen_midi_switch_; }
  QToolButton* pen_show_switch() const { return pen_show_switch_; }
  QToolButton* line_show_switch() const { return line_show_switch_; }
  QToolButton* quantize_button() const { return quantize_button_; }
  QToolButton* load_drawing_button() const { return load_drawing_button_; }
  QToolButton* save_drawing_button() const { return save_drawing_button_; }
  QToolButton* draft_melody_button() const { return draft_melody_button_; }
  QToolButton* draft_beats_button() const { return draft_beats_button_; }
  common::ColourGrid* colour_grid() const { return colour_grid_; }
  QMenu* quantize_menu() const { return quantize_menu_; }
  // The quantise menu's item for a division of the line interval (one of QuantizeDivisions).
  QAction* quantize_action(int division) const { return quantize_actions_.at(division); }

  // --- The state the window shows and the viewer reads ----------------------------------------------
  // Changes made here (by the main window, a key) show on the buttons at once.
  DrawingToolState& state() { return state_; }
  const DrawingToolState& state() const { return state_; }
  // The colours of the grid's cells 0..15 (the MIDI settings window shows them beside the channels).
  std::array<QColor, 16> grid_colours() const;
  // The images of the buttons, 0..15, cut from the tool-bar picture.
  const std::array<QPixmap, 16>& images() const { return images_; }

  // Places the window beside the main window: right edges aligned, 30 pixels below its top.
  void place_beside_main_window();
  // The drawing keys, wherever they were pressed: Delete deletes the selected marks; F1 to F4 choose
  // the pen, line, pen-select and line-select tool, or no tool when it was chosen, while this
  // window is shown.
  // True when the key acted on the drawing tool.
  bool take_key(int key);
  // Drafts the melody over the selection's frames, or the whole recording when nothing is
  // selected, as pen marks in the chosen colour around the marks already there; one undo step.
  // Nothing while no file is open.
  void draft_melody();
  // The draft's pitch range, chosen in the DraftRangeDialog (modal) and kept in the state.
  void choose_draft_range();
  // Drafts the beats over the selection's frames, or the whole recording when nothing is selected,
  // as lines in the chosen colour through the lines of that colour already there, and keeps the
  // metre in the drawing; one undo step. Nothing while no file is open.
  void draft_beats();
  // Moves the lines of the chosen colour from the first selected frame on (from the first frame
  // shown when nothing is selected) by `half_beats` halves of a beat, later when positive; one
  // undo step. Nothing while no file is open.
  void shift_lines(int half_beats);

 protected:
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_tool_bars();
  void create_colour_grid();
  void create_quantize_menu();
  void load_images();
  // The buttons, the grid and the quantise menu as the state says.
  void show_state();
  // What the buttons, the grid and the menu do.
  void mode_button_pressed(Qt::MouseButtons held);
  void closed_by_user();
  void select_all_marks();
  void delete_selected_marks();
  void recolour_selection();
  void extend_lines(SeriesSide side);
  void open_quantize_menu(QPoint global_pos);
  // Runs `change` as one step of the undo history.
  void as_one_step(const char* label, const std::function<void()>& change);

  Session& session_;
  DrawingToolEnvironment environment_;
  DrawingToolState state_;
  std::array<QPixmap, 16> images_;
  QToolBar* edit_bar_ = nullptr;
  QToolBar* mode_bar_ = nullptr;
  QToolButton* pen_draw_button_ = nullptr;
  QToolButton* line_draw_button_ = nullptr;
  QToolButton* pen_select_button_ = nullptr;
  QToolButton* line_select_button_ = nullptr;
  QToolButton* clipboard_button_ = nullptr;
  QToolButton* delete_selection_button_ = nullptr;
  QToolButton* select_all_button_ = nullptr;
  QToolButton* extend_lines_left_button_ = nullptr;
  QToolButton* extend_lines_right_button_ = nullptr;
  QToolButton* pen_midi_switch_ = nullptr;
  QToolButton* pen_show_switch_ = nullptr;
  QToolButton* line_show_switch_ = nullptr;
  QToolButton* quantize_button_ = nullptr;
  QToolButton* load_drawing_button_ = nullptr;
  QToolButton* save_drawing_button_ = nullptr;
  QToolButton* draft_melody_button_ = nullptr;
  QToolButton* draft_beats_button_ = nullptr;
  // The five mode buttons and their tools.
  std::array<std::pair<QToolButton*, EditTool>, 5> mode_buttons_{};
  common::ColourGrid* colour_grid_ = nullptr;
  QMenu* quantize_menu_ = nullptr;
  std::map<int, QAction*> quantize_actions_;  // by division
};

}  // namespace sonarod::viewer
