// TForm1, SonaroD's main window: the menu, the graph in the upper part of the client area, the
// transport controls, sliders and scroll button below it; program start (FormCreate), shutdown
// (FormClose), the settings command, the open workflow and the view commands.
//
// The graph is rendered by the display core into ScreenImage, which the graph area only copies to
// the screen. The window is the transport's view: it owns the audio player, the play-line thread,
// the transport and the MIDI output, and routes the buttons, the position slider, the step menu
// and the transport keys to the transport. The drawing-tool window comes with its own module.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio_output.h"
#include "platform/audio_player.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/message_sink.h"
#include "platform/midi_out.h"
#include "viewer/render/graph_rendering.h"
#include "viewer/render/rubber_band.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/ui/analysis_runner.h"
#include "viewer/editing/editing.h"
#include "viewer/playback/play_line_timer.h"
#include "viewer/playback/transport.h"
#include "viewer/ui/tagged_controls.h"

class QAction;
class QActionGroup;
class QLabel;
class QKeyEvent;
class QMenu;

namespace sonarod::viewer {

class TForm2;
class TForm3;

// What the window takes from its surroundings; tests replace each.
struct TForm1Environment {
  // The dialogs to show; null: real Qt dialogs owned by the window.
  platform::Dialogs* dialogs = nullptr;
  // Screen height in pixels for the start row height; 0: the primary screen's height.
  int screen_height = 0;
  // Opens a page with the desktop's viewer; empty: QDesktopServices::openUrl.
  std::function<void(const QUrl&)> open_url;
  // The clock the audio player runs on; null: the steady clock.
  const platform::Clock* clock = nullptr;
  // Makes the audio outputs of the player and the synthesiser; no value: the desktop's default
  // device (qt_audio_outputs). An empty factory plays silently on the clock.
  std::optional<platform::AudioOutputFactory> audio_outputs;
  // Opens the MIDI output for the settings' [MIDI] Port ("client:port", empty for the embedded
  // synthesiser); nullptr means no MIDI. Empty: platform::open_midi_out with the window's player.
  std::function<std::unique_ptr<platform::MidiOut>(const std::string& port)> midi_outputs;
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

class TForm1 : public QMainWindow, public TransportView {
 public:
  explicit TForm1(Session& session, TForm1Environment environment = {});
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
  TaggedMenu* PopupMenu1;  // skip amounts of the step buttons; Tag: 0, 1, 2 for the button
  QAction* pop500;
  QAction* pop1000;
  QAction* pop2000;
  QAction* pop3000;
  QAction* pop5000;
  QAction* pop10000;
  QAction* pop20000;
  QAction* pop30000;
  QAction* pop50000;
  TForm3* Form3 = nullptr;  // the MIDI settings window
  OpenDialogState OpenDialog1;
  std::string MediaFileName;  // the WAV file the player is to play
  QTimer HintTimer;           // re-shows the pointer read-out

  // The player's position in ms.
  std::function<int()> media_position_ms;
  // Shows the drawing-tool window; empty until that window exists.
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
  void MidiSetMenuClick();
  // The step buttons' right-button press: the step menu for button `which` (0..2) at `pointer_x`
  // pixels from the button's left edge.
  void StepButtonMouseDown(int which, int pointer_x);
  // Keys of the window and of its controls (they reach the window first); `key` is a Qt::Key.
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);

  // --- Operations --------------------------------------------------------------------------------
  // Opens `path` as if it had been chosen in the open dialog.
  void open_file(const std::string& path);
  void set_ready();
  void write_graph() override;
  void write_line(int frame) override;
  void restore_column(int frame);
  void layout_window();
  void set_step(int which, int ms);
  // Checks the step menu's item for a step of `ms` (its absolute value is given).
  void check_step_item(int ms);
  // The pointer read-out's hook: fills the hint for a pointer over a note row.
  void show_pointer_note(HintInfo& hint) const;
  GraphInputs graph_inputs() const;

  // The widget that shows the graph and holds the controls.
  QWidget* graph_area() const { return area_; }
  // The row height computed at start from the screen height.
  int start_width() const { return start_width_; }

  // The pictures the graph is drawn with.
  GraphCanvas& canvas() { return canvas_; }
  platform::AudioPlayer& player() { return player_; }
  Transport& transport() { return transport_; }
  // The MIDI output, or nullptr when none opened (and after closing).
  platform::MidiOut* midi_out() const { return midi_out_.get(); }

  // --- TransportView -----------------------------------------------------------------------------
  void set_transport_enabled(bool enabled) override;
  bool control_enabled(TransportControl control) const override;
  int slider_position() const override;
  void set_slider_position(int position) override;
  void set_time_text(const std::string& text) override;
  void set_caption(const std::string& caption) override;
  int step_tag(int which) const override;
  void set_step_button(int which, int tag, const std::string& caption) override;
  int play_line_frame() const override;
  bool left_button_down() const override;
  void focus_time_label() override;
  void focus_pause_button() override;
  bool pen_midi_on() const override;
  bool line_show_on() const override;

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
  void connect_transport();
  void open_midi_output();
  void close_midi_output();
  bool key_preview(QObject* watched, QEvent* event);
  TaggedButton* step_button(int which) const;
  void flush_screen();
  void reshow_hint();
  void remember_normal_place();
  bool loudness_applied() const;

  Session& session_;
  GraphCanvas canvas_;
  DrawingHooks drawing_hooks_;  // what the drawing file operations call in this window
  AnalysisRunner analysis_;     // the opening's analysis while it runs
  bool close_after_analysis_ = false;  // closing was asked for during the analysis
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

 private:
  void create_drawing_tool();
  void destroy_drawing_tool();
  ToolState drawing_tool_state() const;
  // After a change of ClickedNotes: the note scale strips anew, the picture to the window, and the
  // play line when paused.
  void show_clicked_notes();
  QObject* graph_mouse_ = nullptr;

  // Playback: the player, the play-line thread and the transport that drives both; the MIDI
  // output after the player, so that it goes first (the synthesiser may be mixed into the
  // player's stream).
  platform::AudioOutputFactory audio_outputs_;
  std::function<std::unique_ptr<platform::MidiOut>(const std::string&)> midi_outputs_;
  platform::AudioPlayer player_;
  QtPlaylineControl playline_;
  Transport transport_;
  std::unique_ptr<platform::MidiOut> midi_out_;
  bool closed_ = false;  // FormClose has run
  QObject* key_preview_ = nullptr;  // the application's event filter that feeds FormKeyDown
};

}  // namespace sonarod::viewer
