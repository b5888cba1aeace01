// SonaroD's main window: it assembles the menus (the View and row-height menus are the ViewMenu's),
// the graph view (which fills the client area, with the transport bar over its lower band), the
// drawing-tool window and the MIDI settings dialog. It runs the start-up with the settings the
// SettingsBinder read, lays itself out, owns the audio player, the play-line timer and the MIDI
// output, and ends playback and MIDI when it closes.
//
// The drawing's safety (undo and redo, the caption's mark, the unsaved-changes question, the
// recovery file) is the DrawingSafety's; the opening of a recording is the OpeningWorkflow's, with
// its busy mode while the levels come, in which the window takes no command and the graph no mouse.
#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/translated_text.h"
#include "platform/audio/audio_output.h"
#include "viewer/playback/audio_player.h"
#include "platform/audio/clock.h"
#include "platform/files/dialogs.h"
#include "platform/files/message_sink.h"
#include "platform/audio/midi_out.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/drawing_guard.h"
#include "viewer/editing/drawing_history.h"
#include "viewer/editing/editing.h"
#include "viewer/editing/recovery_writer.h"
#include "viewer/opening/opening_workflow.h"
#include "viewer/playback/play_line_timer.h"
#include "viewer/render/graph_rendering.h"
#include "viewer/settings/settings_file.h"
#include "viewer/ui/analysis_runner.h"
#include "viewer/ui/drawing_safety.h"
#include "viewer/ui/help_menu.h"
#include "viewer/ui/recording_filter.h"
#include "viewer/ui/settings_binder.h"
#include "viewer/ui/window_placement.h"

class QAction;

namespace sonarod::viewer {

class DrawingMenu;
class DrawingToolWindow;
class GraphView;
class KeyCommands;
class GuideWindow;
class MidiExportDialog;
class MidiSettingsDialog;
class RecentFilesMenu;
class TransportBar;
class TuningStatus;
class PlaybackMenu;
class ViewMenu;

// What the window takes from its surroundings; tests replace each.
struct MainWindowEnvironment {
  // The dialogs to show; null: real Qt dialogs owned by the window.
  platform::Dialogs* dialogs = nullptr;
  // Screen height in pixels for the start row height; 0: the primary screen's height.
  int screen_height = 0;
  // The screen area a window place stored in the settings is fitted to; no value: the available
  // area of the primary screen.
  std::optional<ScreenArea> screen_area;
  // Opens a web page of a guide's link with the desktop's browser; empty: QDesktopServices::openUrl.
  std::function<void(const QUrl&)> open_url;
  // The clock the audio player runs on; null: the steady clock.
  const platform::Clock* clock = nullptr;
  // Makes the audio outputs of the player and the synthesiser; no value: the desktop's default
  // device (pulse_audio_outputs). An empty factory plays silently on the clock.
  std::optional<platform::AudioOutputFactory> audio_outputs;
  // Opens the MIDI output for the settings' [MIDI] Port ("client:port", empty for the embedded
  // synthesiser); nullptr means no MIDI. Empty: platform::open_midi_out with the window's player.
  std::function<std::unique_ptr<platform::MidiOut>(const std::string& port)> midi_outputs;
  // Brings the levels of an opening on the analysis worker; empty: load_levels (the cache or the
  // analysis).
  LevelsLoader load_levels;
  // The settings file, read once at start; null: the window reads the one at settings_file_path().
  SettingsBinder* settings = nullptr;
};

// The open dialog's state between uses.
struct OpenDialogState {
  std::string initial_folder;  // where the dialog starts while no file was chosen (settings file)
  std::string chosen_file;  // the file chosen last since start, or empty
  std::string filter = RecordingFilter;
  // The folder the dialog starts in: that of the file chosen last, else the initial folder.
  std::string folder() const;
};

class MainWindow : public QMainWindow, private SessionListener {
  Q_DECLARE_TR_FUNCTIONS(MainWindow)

 public:
  explicit MainWindow(Session& session, MainWindowEnvironment environment = {});
  ~MainWindow() override;

  // --- Commands ----------------------------------------------------------------------------------
  // The open dialog, then open_file with the chosen file; cancelling keeps the open file.
  void open_recording();
  // Opens `path` as if it had been chosen in the open dialog.
  void open_file(const std::string& path);
  void save_settings();
  // Closes as the close box does, after ending an open dialog as cancelled, but asks nothing: for
  // a close nobody is there to answer (a termination signal). Unsaved changes stay in the
  // recovery file (close_without_asking).
  void close_unattended() { safety_->close_unattended(); }
  // The window has closed (shut_down has run): the settings, the recovery file and the fallback
  // cache are as they are to stay.
  bool closed() const { return closed_; }
  void show_drawing_tool();
  void show_midi_settings();
  // Shows the user guide in its window (ヘルプ → "サポートページ (&S)", F1).
  void open_support_page() { help_menu_->open_support_page(); }
  GuideWindow* guide_window() const { return help_menu_->guide_window(); }
  void show_about() { help_menu_->show_about(); }
  // The MIDI export: the dialog of the converter's choices (those of the last export, from the
  // settings file, where confirmed choices are stored), the MIDI file to write, the converter's
  // message. The drawing is exported as it is on screen, saved or not.
  void export_midi_file();
  // Opens the open recording again, its levels made at `reference` (the View menu's choice when
  // none): after another reference was chosen, or the tuning offer taken.
  void analyse_again(std::optional<ReferenceChoice> reference);
  TuningStatus* tuning_status() const { return tuning_status_; }

  // --- The drawing's safety (DrawingSafety) ------------------------------------------------------
  // Whether the drawing may be thrown away: true when it has no unsaved changes, or when the user
  // answers "保存する" (and the save succeeds) or "保存しない" (the recovery file is removed); false for
  // "キャンセル", with everything left as it was. Every path that replaces the drawing (open_file)
  // or closes the window asks this first.
  bool may_discard_drawing() { return safety_->guard().may_discard(); }
  // Closes the window as closing it would, but without asking: unsaved changes stay in the
  // recovery file, which is written at once (for a signal that ends the program).
  void close_without_asking() { safety_->close_without_asking(); }
  // Takes back (does again) the last change of the drawing and shows the result; nothing while busy
  // or while a mouse button is held on the graph.
  void undo() { safety_->undo(); }
  void redo() { safety_->redo(); }
  // The drawing tool's Save and Load buttons: the file, and then the history's saved state and the
  // recovery file.
  bool save_drawing_file() { return safety_->guard().save(); }
  bool load_drawing_file() { return safety_->guard().load(); }
  // Writes the recovery file now when there are unsaved changes (the recovery timer calls it).
  void write_recovery_file() { safety_->guard().write_recovery_file(); }
  DrawingHistory& history() { return safety_->history(); }
  RecoveryWriter& recovery_writer() { return safety_->guard().writer(); }
  const QTimer& recovery_timer() const { return safety_->recovery_timer(); }
  DrawingSafety& drawing_safety() { return *safety_; }
  // On while an opening brings the levels: no command, no mouse on the graph.
  const BusyMode& busy_mode() const { return busy_; }

  // The window's height, the graph's pictures and the controls' places for the row height and the
  // window's width (the graph view redraws its resized pictures when the event loop comes round).
  void layout_window();

  // --- Parts -------------------------------------------------------------------------------------
  GraphView& graph_view() const { return *graph_view_; }
  TransportBar& transport_bar() const { return *transport_bar_; }
  ViewMenu& view_menu() const { return *view_menu_; }
  PlaybackMenu& playback_menu() const { return *playback_menu_; }
  // The File menu's list of the files opened last.
  RecentFilesMenu& recent_files() const { return *recent_files_; }
  // The drawing-tool window, created right after the start-up; null once the window is going.
  DrawingToolWindow* drawing_tool() const { return drawing_tool_; }
  MidiSettingsDialog* midi_settings_dialog() const { return midi_settings_; }
  MidiExportDialog* midi_export_dialog() const { return midi_export_; }
  GraphCanvas& canvas();
  AudioPlayer& player() { return player_; }
  Transport& transport();
  // The MIDI output, or nullptr when none opened (and after closing).
  platform::MidiOut* midi_out() const { return midi_out_.get(); }

  // --- Menu actions ------------------------------------------------------------------------------
  QAction* open_action() const { return open_action_; }
  QAction* save_settings_action() const { return save_settings_action_; }
  QAction* exit_action() const { return exit_action_; }
  QAction* export_midi_action() const { return export_midi_action_; }
  QAction* undo_action() const { return safety_->undo_action(); }
  QAction* redo_action() const { return safety_->redo_action(); }
  // The View and row-height menus: view_menu().
  // The Drawing tool menu: drawing_menu().
  DrawingMenu& drawing_menu() const { return *drawing_menu_; }
  QAction* midi_settings_action() const { return midi_settings_action_; }
  QAction* support_page_action() const { return help_menu_->support_page_action(); }
  QAction* about_action() const { return help_menu_->about_action(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void create_menus();
  void create_drawing_tool();
  void destroy_drawing_tool();
  void create_midi_settings_dialog();
  // The start-up and its steps.
  void start_up();
  void begin_with_no_file();
  void choose_start_row_height();
  void read_settings_file();
  SettingsParts settings_parts();
  OpeningParts opening_parts();
  // Runs `job` on a worker thread with the window in its busy mode, its event loop going on (the
  // melody draft's analysis at the recording's own tuning); the messages the job showed are shown
  // afterwards. A close asked for meanwhile follows once the job's caller has finished.
  void run_while_busy(const std::function<void()>& job);
  // Closing: playback ends, every note stops, the MIDI output closes.
  void shut_down();
  void open_midi_output();
  void close_midi_output();
  GraphInputs view_settings() const;
  void session_changed(SessionChange change) override;
  ToolState drawing_tool_state() const;

  Session& session_;
  std::unique_ptr<SettingsBinder> own_settings_;
  SettingsBinder* settings_;
  std::unique_ptr<platform::Dialogs> own_dialogs_;
  platform::Dialogs* dialogs_;
  WindowPlacement placement_;
  platform::MessageSink previous_sink_;
  DrawingHooks drawing_hooks_;  // what the drawing file operations call in this window
  BusyMode busy_;               // on while an opening brings the levels
  // The undo history, the recovery file and the unsaved-changes question (before the parts that
  // feed the history).
  std::unique_ptr<DrawingSafety> safety_;
  AnalysisRunner analysis_;  // the opening's analysis while it runs
  std::unique_ptr<OpeningWorkflow> opening_;
  bool close_after_analysis_ = false;  // closing was asked for during the analysis
  OpenDialogState open_dialog_;

  GraphView* graph_view_ = nullptr;
  TransportBar* transport_bar_ = nullptr;
  ViewMenu* view_menu_ = nullptr;
  TuningStatus* tuning_status_ = nullptr;
  // The reference of the next opening when it is not the View menu's (the tuning offer taken).
  std::optional<ReferenceChoice> next_reference_;
  PlaybackMenu* playback_menu_ = nullptr;
  RecentFilesMenu* recent_files_ = nullptr;
  DrawingToolWindow* drawing_tool_ = nullptr;  // created right after this window's start-up
  MidiSettingsDialog* midi_settings_ = nullptr;
  MidiExportDialog* midi_export_ = nullptr;
  HelpMenu* help_menu_ = nullptr;
  std::unique_ptr<KeyCommands> key_commands_;

  QAction* open_action_ = nullptr;
  QAction* save_settings_action_ = nullptr;
  QAction* exit_action_ = nullptr;
  QAction* export_midi_action_ = nullptr;
  DrawingMenu* drawing_menu_ = nullptr;
  QAction* midi_settings_action_ = nullptr;

  bool in_layout_ = false;
  int laid_out_row_height_px_ = 0;  // the row height of the last layout; 0 before the first

  // Playback: the player and the play-line timer the transport drives; the MIDI output after the
  // player, so that it goes first (the synthesiser may be mixed into the player's stream).
  platform::AudioOutputFactory audio_outputs_;
  std::function<std::unique_ptr<platform::MidiOut>(const std::string&)> midi_outputs_;
  AudioPlayer player_;
  PlayLineTimer play_line_timer_;
  std::unique_ptr<platform::MidiOut> midi_out_;
  bool closed_ = false;  // shut_down has run
};

}  // namespace sonarod::viewer
