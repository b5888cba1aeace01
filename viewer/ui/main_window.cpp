#include "viewer/ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "platform/media/midi_out_factory.h"
#include "platform/media/pulse_audio_output.h"
#include "platform/qt/qt_dialogs.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/playback/midi.h"
#include "viewer/render/view_geometry.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_menu.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/file_drop.h"
#include "viewer/ui/graph_view.h"
#include "viewer/ui/key_commands.h"
#include "viewer/ui/midi_export_dialog.h"
#include "viewer/ui/midi_settings_dialog.h"
#include "viewer/ui/recent_files_menu.h"
#include "viewer/ui/transport_bar.h"
#include "viewer/ui/playback_menu.h"
#include "viewer/ui/tuning_status.h"
#include "viewer/ui/view_menu.h"

namespace sonarod::viewer {
std::string OpenDialogState::folder() const {
  return chosen_file.empty() ? initial_folder : std::filesystem::path(chosen_file).parent_path().string();
}

MainWindow::MainWindow(Session& session, MainWindowEnvironment environment)
    : session_(session),
      settings_(environment.settings),
      dialogs_(environment.dialogs),
      placement_(environment.screen_height, environment.screen_area),
      analysis_(std::move(environment.load_levels)),
      audio_outputs_(environment.audio_outputs ? std::move(*environment.audio_outputs)
                                               : platform::pulse_audio_outputs()),
      midi_outputs_(std::move(environment.midi_outputs)),
      player_(environment.clock != nullptr ? *environment.clock : platform::steady_clock(), audio_outputs_),
      play_line_timer_(session_.playback) {
  if (!midi_outputs_) {
    midi_outputs_ = [this](const std::string& port) {
      return platform::open_midi_out(port, &player_, audio_outputs_);
    };
  }
  if (!settings_) {
    own_settings_ = std::make_unique<SettingsBinder>(settings_file_path().string());
    settings_ = own_settings_.get();
  }
  if (!dialogs_) {
    own_dialogs_ = std::make_unique<platform::QtDialogs>(this);
    dialogs_ = own_dialogs_.get();
  }
  previous_sink_ = platform::set_message_sink([this](const std::string& text) { dialogs_->message(text); });

  drawing_hooks_.midi_off = [this] { midi_off(session_); };
  drawing_hooks_.set_midi_program = [this] { set_midi_program(session_); };
  // Loading and saving clear the selection outside the undo history: the session tells the graph.
  drawing_hooks_.write_graph = [this] { session_.notify(SessionChange::Selection); };
  safety_ = std::make_unique<DrawingSafety>(session_, *dialogs_, drawing_hooks_, busy_, *this);
  opening_ = std::make_unique<OpeningWorkflow>(session_, history(), safety_->guard(), busy_, opening_parts());

  setWindowTitle("SonaroD");
  QFont font("IPAPGothic");
  font.setPixelSize(12);
  setFont(font);
  GraphViewSources sources;
  sources.view_settings = [this] { return view_settings(); };
  sources.tool_state = [this] { return drawing_tool_state(); };
  sources.busy = [this] { return busy_.busy(); };
  sources.history = &history();
  graph_view_ = new GraphView(session_, std::move(sources), this);
  graph_view_->set_media_position([this] { return player_.position_ms(); });
  setCentralWidget(graph_view_);
  setMinimumWidth(MinWindowWidth - WindowFrameWidth);
  resize(804 - WindowFrameWidth, 480);
  move(191, 171);
  create_menus();
  help_menu_ = new HelpMenu(*menuBar(), *this, *dialogs_, std::move(environment.open_url));
  // A recording dropped on the window opens as if chosen in the open dialog (not while one opens).
  new FileDrop(*this, [this] { return !busy_.busy(); }, [this](const std::string& path) { open_file(path); });
  transport_bar_ = new TransportBar(session_, player_, play_line_timer_, *graph_view_);
  // Never so narrow that a control of the strip below the graph is cut or covered.
  setMinimumWidth(std::max(MinWindowWidth - WindowFrameWidth, transport_bar_->minimum_width()));
  key_commands_ = std::make_unique<KeyCommands>(*this, analysis_, transport());
  graph_view_->set_play_from([this](int frame) { transport().play_from_frame(frame); });
  key_commands_->set_guide([this] { open_support_page(); });
  start_up();
  create_drawing_tool();
  create_midi_settings_dialog();
  midi_export_ = new MidiExportDialog(this);
  // While busy the worker writes the recording: no menu, no drawing tool (and no mouse on the
  // graph, no keys but Esc, no drop: those ask the busy mode themselves).
  busy_.add_listener([this](bool busy) {
    graph_view_->busy_changed(busy);
    menuBar()->setEnabled(!busy);
    if (drawing_tool_) drawing_tool_->setEnabled(!busy);
  });
  safety_->listen_to_history();
  session_.add_listener(this);
}

MainWindow::~MainWindow() {
  session_.remove_listener(this);
  graph_view_->stop_listening();  // the history goes before the view
  history().set_listener({});
  key_commands_.reset();
  if (!closed_) {
    // Gone without being closed: playback and its thread end and every note stops, as on closing.
    transport().stop_for_reset();
    close_midi_output();
  }
  destroy_drawing_tool();
  session_.set_file_state_listener(nullptr);
  platform::set_message_sink(previous_sink_);
}

GraphCanvas& MainWindow::canvas() { return graph_view_->canvas(); }
Transport& MainWindow::transport() { return transport_bar_->transport(); }

// --- Parts -------------------------------------------------------------------------------------

void MainWindow::create_menus() {
  auto item = [this](QMenu* menu, const QString& caption, auto slot) {
    QAction* action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenu* file = menuBar()->addMenu(tr("ファイル(&F)"));
  open_action_ = item(file, tr("開く (&O)"), [this] { open_recording(); });
  export_midi_action_ = item(file, tr("MIDI出力 (&M)..."), [this] { export_midi_file(); });
  recent_files_ = new RecentFilesMenu(*file, *settings_,
                                      [this](const std::string& path) { open_file(path); }, this);
  save_settings_action_ = item(file, tr("設定を保存 (&S)"), [this] { save_settings(); });
  exit_action_ = item(file, tr("終了 (&X)"), [this] { close(); });

  safety_->add_edit_menu(*menuBar());

  view_menu_ = new ViewMenu(session_, *graph_view_, *menuBar());
  // Another reference analyses the open recording again at it.
  view_menu_->on_reference_chosen([this] { analyse_again({}); });
  tuning_status_ = new TuningStatus(menuBar(), [this](ReferencePitch own) { analyse_again(ReferenceChoice{false, own}); });
  menuBar()->setCornerWidget(tuning_status_, Qt::TopRightCorner);
  playback_menu_ = new PlaybackMenu(*menuBar(), [this]() -> Transport& { return transport(); }, player_);
  playback_menu_->set_notes_level_target([this](float level) {
    if (midi_out_) midi_out_->set_level(level);
  });

  drawing_menu_ = new DrawingMenu(*menuBar(), session_, busy_, [this] { return drawing_tool_; },
                                  [this] { show_drawing_tool(); });

  QMenu* midi = menuBar()->addMenu(tr("MIDI (&M)"));
  midi_settings_action_ = item(midi, tr("設定 (&S)"), [this] { show_midi_settings(); });
  midi_settings_action_->setEnabled(false);  // until a MIDI output opens
}

void MainWindow::create_drawing_tool() {
  DrawingToolEnvironment environment;
  environment.drawing_hooks = drawing_hooks_;
  environment.main_window = this;
  environment.key_pressed = [this](int key, Qt::KeyboardModifiers modifiers) {
    if (key_commands_) key_commands_->key_pressed(key, modifiers);
  };
  environment.history = &history();
  environment.load_drawing = [this] { return load_drawing_file(); };
  environment.save_drawing = [this] { return save_drawing_file(); };
  environment.run_analysis = [this](const std::function<void()>& job) { run_while_busy(job); };
  drawing_tool_ =
      new DrawingToolWindow(session_, std::move(environment));  // owned by this window as its child
  key_commands_->set_drawing_tool(drawing_tool_);
}

void MainWindow::destroy_drawing_tool() {
  if (key_commands_) key_commands_->set_drawing_tool(nullptr);
  // Gone before the rest of this window, so that its hiding redraws nothing of a window half gone.
  delete std::exchange(drawing_tool_, nullptr);
}

ToolState MainWindow::drawing_tool_state() const {
  if (drawing_tool_) return drawing_tool_->state().tool_state();
  ToolState state;
  state.pen_show = session_.tool_switches.pen_show;
  state.line_show = session_.tool_switches.line_show;
  return state;
}

// Created once, after the drawing-tool window. Its swatches show the colour grid's colours; while
// it is open it holds drawn-note playback off through the drawing tool's pen-MIDI switch.
void MainWindow::create_midi_settings_dialog() {
  PenMidiSwitchAccess pen_midi{[this] { return drawing_tool_->state().pen_midi(); },
                               [this](bool down) { drawing_tool_->state().set_pen_midi(down); }};
  midi_settings_ = new MidiSettingsDialog(session_, drawing_tool_->grid_colours(), std::move(pen_midi), this);
}

// --- Start-up ------------------------------------------------------------------------------------

void MainWindow::start_up() {
  begin_with_no_file();
  view_menu_->load_loudness_corrections();
  forget_notes(session_);
  // Without a MIDI output the viewer works silently and its settings item stays disabled.
  open_midi_output();
  graph_view_->clear_canvas();
  move(0, 0);
  session_.view.frame_pixels = 1;
  choose_start_row_height();
  view_menu_->load_graph_pictures();
  read_settings_file();
  set_midi_program(session_);
  transport_bar_->show_scroll_speed();
  graph_view_->build_level_colours(view_menu_->grouping_colours_applied());
  placement_.apply_start(*this, [this] { layout_window(); });
}

// From here on reset_file_state also stops playback and resets the transport.
void MainWindow::begin_with_no_file() {
  transport().listen_to_file_resets();
  session_.reset_file_state();
}

// The row height follows the screen height, and so do the row heights offered.
void MainWindow::choose_start_row_height() {
  const int start_px = start_row_height_px(placement_.screen_height_px());
  session_.view.row_height_px = start_px;
  view_menu_->offer_row_heights(start_px);
}

void MainWindow::read_settings_file() {
  ViewerSettings defaults;
  defaults.loudness = view_menu_->loudness_action()->isChecked();
  defaults.row_height_px = session_.view.row_height_px;
  defaults.window_width_px = width() + WindowFrameWidth;
  defaults.left_px = x();
  defaults.top_px = y();
  const ViewerSettings s =
      settings_->apply_at_start(defaults, [this] { return placement_.screen_area(); }, settings_parts());
  open_dialog_.initial_folder = s.default_folder;
  placement_.set_start(s);
}

SettingsParts MainWindow::settings_parts() { return {*view_menu_, *playback_menu_, *transport_bar_, session_}; }

// --- Settings ------------------------------------------------------------------------------------

void MainWindow::save_settings() {
  // While no file was chosen since start, the folder the open dialog starts in, so that saving
  // other settings keeps the stored folder.
  settings_->save_all(settings_parts(), open_dialog_.folder(), placement_.place_to_store(*this));
}

// --- View commands -------------------------------------------------------------------------------

GraphInputs MainWindow::view_settings() const {
  GraphInputs in;
  in.sensitivity = transport_bar_->sensitivity_slider()->value();
  in.colour_adjustment = transport_bar_->colour_slider()->value();
  view_menu_->fill_graph_settings(in);
  return in;
}

void MainWindow::show_drawing_tool() {
  if (drawing_tool_) drawing_tool_->show();
}

// The programs and velocities of channels 1..8 belong to the drawing: what the dialog changed of them
// is one step.
void MainWindow::show_midi_settings() {
  history().apply_as_one_step("MIDI settings", [this] { midi_settings_->exec(); });
}

// --- Geometry ------------------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  layout_window();
  placement_.remember(*this);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  placement_.remember(*this);
}

void MainWindow::layout_window() {
  if (in_layout_) return;  // the resize below raises the event again
  in_layout_ = true;
  laid_out_row_height_px_ = session_.view.row_height_px;
  view_menu_->check_row_height(session_.view.row_height_px);
  const WindowLayout layout = window_layout(session_.view.row_height_px, width() + WindowFrameWidth);
  transport_bar_->position_slider()->setVisible(layout.position_slider_visible);
  const int client_height = layout.graph_height + ControlBandHeight;
  const int window_height = menuBar()->sizeHint().height() + client_height;
  if (!isMaximized() && !isFullScreen() && (width() != layout.graph_width || height() != window_height)) {
    resize(layout.graph_width, window_height);
  }
  graph_view_->resize_canvas(layout);
  transport_bar_->place(layout.graph_height, std::max(graph_view_->width(), layout.graph_width));
  in_layout_ = false;
}

// A new row height, whoever set it, lays the window out anew; the graph view redraws on the same
// notice.
void MainWindow::session_changed(SessionChange change) {
  if (change == SessionChange::View && laid_out_row_height_px_ != 0 &&
      session_.view.row_height_px != laid_out_row_height_px_) {
    layout_window();
  }
}

// --- Closing and the MIDI output -------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  if (busy_.busy()) {
    // The analysis stops first; the opening workflow then closes the window.
    close_after_analysis_ = true;
    analysis_.cancel();
    event->ignore();
    return;
  }
  if (!safety_->may_close()) {
    event->ignore();
    return;
  }
  shut_down();
  event->accept();
}

void MainWindow::shut_down() {
  // Speed, pitch and the engine into the settings file when they changed since start.
  settings_->save_playback_at_close(settings_parts());
  safety_->shut_down();
  session_.reset_file_state();  // ends playback and silences every note
  close_midi_output();
  remove_fallback_cache();
  closed_ = true;
}

void MainWindow::open_midi_output() {
  midi_out_ = midi_outputs_(settings_->midi_port());
  if (midi_out_) midi_out_->set_level(playback_menu_->notes_level());
  if (open_midi(session_, midi_out_.get())) midi_settings_action_->setEnabled(true);
}

void MainWindow::close_midi_output() {
  close_midi(session_);
  midi_out_.reset();
}

void MainWindow::export_midi_file() { midi_export_->export_drawing(session_, *settings_, *dialogs_); }

}  // namespace sonarod::viewer
