// TForm1, SonaroD's main window: the menu, the graph in the upper part of the client area, the
// transport controls, sliders and scroll button below it; program start (FormCreate), shutdown
// (FormClose), the settings command, the open workflow and the view commands.
//
// The graph is rendered by the display core into ScreenImage, which the graph area only copies to
// the screen. What the transport buttons do, the MIDI output and the drawing-tool window come with
// their own modules; until then the buttons are only enabled and disabled here.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

#include "platform/dialogs.h"
#include "platform/message_sink.h"
#include "viewer/display/graph_rendering.h"
#include "viewer/display/rubber_band.h"
#include "viewer/drawing/editing.h"
#include "viewer/shell/tagged_controls.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;

namespace sonaro {

class TForm2;

// What the window takes from its surroundings; tests replace each.
struct TForm1Environment {
  // The dialogs to show; null: real Qt dialogs owned by the window.
  platform::Dialogs* dialogs = nullptr;
  // Screen height in pixels for the start row height; 0: the primary screen's height.
  int screen_height = 0;
  // Opens a page with the desktop's viewer; empty: QDesktopServices::openUrl.
  std::function<void(const QUrl&)> open_url;
};

// The open dialog's state between uses.
struct OpenDialogState {
  std::string InitialDir;  // starting folder (from the settings file)
  std::string FileName;    // the file chosen last since start, or empty
  std::string Filter = "wavファイル (*.wav)|*.wav|その他 (*.*)|*.*";
};

// The hint record of the pointer read-out: pointer position in the graph area, the text, and the
// time after which the hint is shown anew (0: not re-shown).
struct HintInfo {
  QPoint pos;
  QString text;
  int reshow_timeout_ms = 0;
};

// The height of the band of controls under the graph.
inline constexpr int ControlBandHeight = 71;

class TForm1 : public QMainWindow {
 public:
  explicit TForm1(TForm1Environment environment = {});
  ~TForm1() override;

  // --- Menu --------------------------------------------------------------------------------------
  QMenu* File1;
  QAction* Open1;
  QAction* Saveini;
  QAction* Exit1;
  QMenu* Show1;
  QAction* Loudness;
  QAction* Groupingcolor;
  QAction* ShowLeft;
  QAction* ShowRight;
  QAction* ShowFrq;
  QAction* ShowNote;
  QMenu* LineW;
  QAction* LineWItem[13] = {};  // LineW4 .. LineW12 at their numbers
  QMenu* Drawmenu;
  QAction* Showtoolbar;
  QMenu* MIDIM1;
  QAction* MidiSetMenu;
  QMenu* Help1;
  QAction* SupportPage;
  QAction* About1;

  // --- Controls under the graph ------------------------------------------------------------------
  TaggedButton* PlayButton;
  TaggedButton* Stopbutton;
  TaggedButton* PauseButton;
  TaggedButton* ForwardButton;
  TaggedButton* BackButton1;
  TaggedButton* BackButton2;
  QLabel* StaticText1;  // time label; the analysis progress while analysing
  TaggedSlider* TrackBar3;  // position
  QLabel* StaticText2;
  TaggedSlider* TrackBar1;  // sensitivity
  QLabel* StaticText3;
  TaggedSlider* TrackBar2;  // colour adjustment
  QPushButton* ScrollButton;
  QMenu* PopupMenu1;  // skip amounts of the step buttons
  OpenDialogState OpenDialog1;
  std::string MediaFileName;  // the WAV file the player is to play
  QTimer HintTimer;           // re-shows the pointer read-out

  // What later modules provide: the player's position in ms, stopping playback, the drawing-tool
  // window. Empty until they exist.
  std::function<int()> media_position_ms;
  std::function<void()> stop_playback;
  std::function<void()> show_drawing_tool;

  // --- Event handlers ----------------------------------------------------------------------------
  void Open1Click();
  void SaveiniClick();
  void Exit1Click();
  void LoudnessClick();
  void GroupingcolorClick();
  void ShowLeftClick();
  void ShowRightClick();
  void ShowFrqClick();
  void ShowNoteClick();
  void LineWClick(int width);
  void ShowtoolbarClick();
  void SupportPageClick();
  void About1Click();
  void TrackBar1Change();
  void TrackBar2Change();
  void ScrollButtonClick();

  // --- Operations --------------------------------------------------------------------------------
  // Opens `path` as if it had been chosen in the open dialog.
  void open_file(const std::string& path);
  void set_ready();
  void write_graph();
  void write_line(int frame);
  void restore_column(int frame);
  void layout_window();
  void set_step(int which, int ms);
  // The pointer read-out's hook: fills the hint for a pointer over a note row.
  void show_pointer_note(HintInfo& hint) const;
  GraphInputs graph_inputs() const;

  // The widget that shows the graph and holds the controls.
  QWidget* graph_area() const { return area_; }
  // The row height computed at start from the screen height.
  int start_width() const { return start_width_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_menu();
  void create_controls();
  void FormCreate();
  void FormClose();
  void read_settings_file();
  void apply_window_settings();
  void place_controls(int graph_height, int client_width);
  void enable_transport(bool enabled);
  void after_file_reset();
  void flush_screen();
  void reshow_hint();
  void remember_normal_place();
  bool loudness_applied() const;

  std::unique_ptr<platform::Dialogs> own_dialogs_;
  platform::Dialogs* dialogs_;
  std::function<void(const QUrl&)> open_url_;
  int screen_height_;
  int start_width_ = 4;
  QWidget* area_;
  platform::MessageSink previous_sink_;
  // Window settings read at start, applied at the end of the start-up sequence.
  int start_window_width_ = 804;
  int start_left_ = 0;
  int start_top_ = 0;
  bool start_maximized_ = false;
  bool in_layout_ = false;
  // Outer width, left and top edge of the window when it is neither maximised nor full screen.
  int normal_width_ = 804;
  int normal_left_ = 0;
  int normal_top_ = 0;

  // --- Drawing tool: its window, the mouse editing of the graph, its keys (sonaro_p1_mouse.cpp) ---
 public:
  TForm2* DrawForm = nullptr;  // the drawing-tool window, created right after this window
  RubberBandRect RubberBand;   // the rectangle of the drag in progress, graph pixels
  // The graph's mouse events; x, y in graph pixels.
  void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void FormMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  void FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // The outline of RubberBand on the graph, and its removal.
  void draw_band();
  void erase_band();
  // F1..F4 (the mode buttons, while the tool window is shown) and Delete (delete the selection).
  // True when the key acted on the drawing tool.
  bool drawing_key_down(int key);
  // The key handler of this window; the tool window passes its keys here too.
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void create_drawing_tool();
  void destroy_drawing_tool();
  ToolState drawing_tool_state() const;
  // After a change of ClickedNotes: the note scale strips anew, the picture to the window, and the
  // play line when paused.
  void show_clicked_notes();
  QObject* graph_mouse_ = nullptr;
};

}  // namespace sonaro
