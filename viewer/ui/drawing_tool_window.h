// TForm2, the drawing-tool window: a small tool window floating above the main window that holds
// the drawing state the rest of the viewer reads (the editing tool, the colour, the show and
// pen-MIDI switches, quantising) and acts on the drawing through its buttons (select all, delete,
// the line series, load and save).
//
// Two tool bars across the top, the colour grid below them. The five mode buttons form a radio
// group in which a click never raises the pressed button; a right press on any of them raises all
// five (no tool). The quantise button's right press opens the menu of divisions.
#pragma once

#include <QColor>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>

#include "common/ui/colour_grid.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/editing.h"

class QAction;
class QButtonGroup;
class QMenu;
class QToolBar;

namespace sonarod::viewer {

class TaggedToolButton : public QToolButton {
 public:
  using QToolButton::QToolButton;
  int Tag = 0;
};

// What the tool window needs of the main window.
struct TForm2Environment {
  QWidget* main_window = nullptr;  // placed beside it, floats above it
  std::function<void()> write_graph;
  // The main window's key handler: every key pressed in the tool window goes there.
  std::function<void(int key, Qt::KeyboardModifiers shift)> key_down;
  // What loading and saving the drawing call outside the session.
  DrawingHooks drawing_hooks;
};

class TForm2 : public QWidget {
 public:
  TForm2(Session& session, TForm2Environment environment);

  // --- Controls ------------------------------------------------------------------------------------
  QToolBar* ToolBar2;  // top row
  QToolBar* ToolBar1;  // second row
  QToolButton* PenDrawButton;
  QToolButton* LineDrawButton;
  QToolButton* PenSelectButton;
  QToolButton* LineselectButton;
  QToolButton* ClipboardButton;
  QToolButton* SelectDelButton;
  QToolButton* AllSelectButton;
  QToolButton* DrawLeftLineButton;
  QToolButton* DrawRightLineButton;
  QToolButton* PenMidiSwitch;
  QToolButton* PenShowSwitch;
  QToolButton* LineShowSwitch;
  QToolButton* LoadDrawButton;
  QToolButton* SaveDrawButton;
  TaggedToolButton* QuantizeButton;  // Tag: the division N of the line interval
  common::ColourGrid* ColorGrid1;
  QMenu* PopupMenu1;  // the quantise divisions
  QAction* N121;
  QAction* N141;
  QAction* N181;
  QAction* N1161;
  QAction* N1321;
  QAction* N1641;
  QAction* N11281;
  QAction* N12561;
  QButtonGroup* ModeButtons;

  // --- Handlers ------------------------------------------------------------------------------------
  void FormHide();
  void ModeButtonClick();  // every mode button's click
  void DrawModeSelectButtonDown(Qt::MouseButtons held);
  void AllSelectButtonClick();
  void SelectDelButtonClick();
  void ColorGrid1Click();
  void DrawLeftLineButtonClick();
  void DrawRightLineButtonClick();
  void PenMidiSwitchClick();
  void PenShowSwitchClick();
  void LineShowSwitchClick();
  void QuantizeButtonMouseDown(Qt::MouseButton button, QPoint global_pos);
  void QuantizeItemClick(QAction* item, int division);
  void LoadDrawButtonClick();
  void SaveDrawButtonClick();

  // --- State the viewer reads ----------------------------------------------------------------------
  EditTool tool() const;
  // The tool, the colour code, the switches and the quantise setting as the editing core takes them.
  ToolState tool_state() const;
  // The colours of the grid's cells 0..15 (the MIDI settings window shows them beside the channels).
  std::array<QColor, 16> grid_colours() const;
  // The images of the buttons, 0..15, cut from the tool-bar picture.
  const std::array<QPixmap, 16>& images() const { return images_; }

  // Raises all five mode buttons (no tool).
  void raise_mode_buttons();
  // Puts `button`, one of the five mode buttons, down or raises it.
  void set_mode_button(QToolButton* button, bool down);
  // Places the window beside the main window: right edges aligned, 30 pixels below its top.
  void place_beside_main_window();

 protected:
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void load_images();
  void write_graph();

  Session& session_;
  TForm2Environment environment_;
  std::array<QPixmap, 16> images_;
};

}  // namespace sonarod::viewer
