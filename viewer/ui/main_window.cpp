#include "viewer/ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "converter/core/conversion.h"
#include "platform/media/midi_out_factory.h"
#include "platform/media/pulse_audio_output.h"
#include "platform/qt/qt_dialogs.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/settings/data_files.h"
#include "viewer/settings/settings_file.h"
#include "viewer/editing/midi_export.h"
#include "viewer/playback/midi.h"
#include "viewer/render/view_geometry.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/file_drop.h"
#include "viewer/ui/graph_view.h"
#include "viewer/ui/guide_window.h"
#include "viewer/ui/key_commands.h"
#include "viewer/ui/midi_export_dialog.h"
#include "viewer/ui/midi_settings_dialog.h"
#include "viewer/ui/recent_files_menu.h"
#include "viewer/ui/transport_bar.h"
#include "viewer/ui/playback_menu.h"
#include "viewer/ui/view_menu.h"

namespace sonarod::viewer {
namespace {

// Widest window taken from the settings file: far beyond any screen, small enough that a mistyped
// width cannot make the graph bitmaps eat the memory.
constexpr int MaxStartWindowWidth = 8192;

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

MainWindow::MainWindow(Session& session, MainWindowEnvironment environment)
    : session_(session),
      dialogs_(environment.dialogs),
      open_url_(std::move(environment.open_url)),
      screen_height_px_(environment.screen_height),
      screen_area_(environment.screen_area),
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
  if (!dialogs_) {
    own_dialogs_ = std::make_unique<platform::QtDialogs>(this);
    dialogs_ = own_dialogs_.get();
  }
  if (!open_url_) open_url_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  previous_sink_ = platform::set_message_sink([this](const std::string& text) { dialogs_->message(text); });

  setWindowTitle("SonaroD");
  QFont font("IPAPGothic");
  font.setPixelSize(12);
  setFont(font);
  GraphViewSources sources;
  sources.view_settings = [this] { return view_settings(); };
  sources.tool_state = [this] { return drawing_tool_state(); };
  sources.levels_being_written = [this] { return analysis_.running(); };
  sources.history = &history_;
  graph_view_ = new GraphView(session_, std::move(sources), this);
  graph_view_->set_media_position([this] { return player_.position_ms(); });
  setCentralWidget(graph_view_);
  setMinimumWidth(MinWindowWidth - WindowFrameWidth);
  resize(804 - WindowFrameWidth, 480);
  move(191, 171);
  create_menus();
  // A recording dropped on the window opens as if chosen in the open dialog (not while one opens).
  new FileDrop(*this, [this] { return menuBar()->isEnabled(); }, [this](const std::string& path) { open_file(path); });
  transport_bar_ = new TransportBar(session_, player_, play_line_timer_, *graph_view_);
  key_commands_ = std::make_unique<KeyCommands>(*this, analysis_, transport());
  graph_view_->set_play_from([this](int frame) { transport().play_from_frame(frame); });
  key_commands_->set_guide([this] { open_support_page(); });
  start_up();
  create_drawing_tool();
  create_midi_settings_dialog();
  midi_export_ = new MidiExportDialog(this);
  recovery_timer_.setSingleShot(true);
  recovery_timer_.setInterval(RecoveryDelayMs);
  connect(&recovery_timer_, &QTimer::timeout, this, [this] { write_recovery_file(); });
  history_.set_listener([this] { drawing_changed(); });
  drawing_changed();
}

MainWindow::~MainWindow() {
  history_.set_listener({});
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
  recent_files_ = new RecentFilesMenu(*file, settings_file_path().string(),
                                      [this](const std::string& path) { open_file(path); }, this);
  save_settings_action_ = item(file, tr("設定を保存 (&S)"), [this] { save_settings(); });
  exit_action_ = item(file, tr("終了 (&X)"), [this] { close(); });

  // The drawing tool's window has the keys too.
  QMenu* edit = menuBar()->addMenu(tr("編集 (&E)"));
  undo_action_ = item(edit, tr("元に戻す (&U)"), [this] { undo(); });
  undo_action_->setShortcut(QKeySequence::Undo);
  undo_action_->setShortcutContext(Qt::ApplicationShortcut);
  redo_action_ = item(edit, tr("やり直し (&R)"), [this] { redo(); });
  redo_action_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  redo_action_->setShortcutContext(Qt::ApplicationShortcut);

  view_menu_ = new ViewMenu(session_, *graph_view_, *menuBar(), [this] { layout_window(); });
  playback_menu_ = new PlaybackMenu(*menuBar(), [this]() -> Transport& { return transport(); }, player_);

  QMenu* drawing = menuBar()->addMenu(tr("描画ツール (&D)"));
  show_drawing_tool_action_ = item(drawing, tr("表示 (&V)"), [this] { show_drawing_tool(); });
  draft_melody_action_ = drawing->addAction(tr("メロディを下書き (&M)"));
  connect(draft_melody_action_, &QAction::triggered, this, [this] {
    if (drawing_tool_ && !analysis_.running()) drawing_tool_->draft_melody();
  });

  QMenu* midi = menuBar()->addMenu(tr("MIDI (&M)"));
  midi_settings_action_ = item(midi, tr("設定 (&S)"), [this] { show_midi_settings(); });
  midi_settings_action_->setEnabled(false);  // until a MIDI output opens

  QMenu* help = menuBar()->addMenu(tr("ヘルプ(&H)"));
  // F1 opens it too (KeyCommands), unless the drawing tool is shown and takes F1 for its pen.
  support_page_action_ = item(help, tr("サポートページ (&S)") + "\tF1", [this] { open_support_page(); });
  about_action_ = item(help, tr("バージョン情報 (&A)"), [this] { show_about(); });
}

void MainWindow::create_drawing_tool() {
  drawing_hooks_.midi_off = [this] { midi_off(session_); };
  drawing_hooks_.set_midi_program = [this] { set_midi_program(session_); };
  drawing_hooks_.write_graph = [this] { graph_view_->write_graph(); };
  DrawingToolEnvironment environment;
  environment.drawing_hooks = drawing_hooks_;
  environment.main_window = this;
  environment.write_graph = [this] { graph_view_->write_graph(); };
  environment.key_pressed = [this](int key, Qt::KeyboardModifiers modifiers) {
    if (key_commands_) key_commands_->key_pressed(key, modifiers);
  };
  environment.history = &history_;
  environment.load_drawing = [this] { return load_drawing_file(); };
  environment.save_drawing = [this] { return save_drawing_file(); };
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
  if (drawing_tool_) return drawing_tool_->tool_state();
  ToolState state;
  state.pen_show = session_.tool_switches.pen_show;
  state.line_show = session_.tool_switches.line_show;
  return state;
}

// Created once, after the drawing-tool window. Its swatches show the colour grid's colours; while
// it is open it holds drawn-note playback off through the drawing tool's pen-MIDI switch.
void MainWindow::create_midi_settings_dialog() {
  PenMidiSwitchAccess pen_midi{[this] { return drawing_tool_->pen_midi_switch()->isChecked(); },
                               [this](bool down) {
                                 drawing_tool_->pen_midi_switch()->setChecked(down);
                                 session_.tool_switches.pen_midi = down;
                               }};
  midi_settings_ = new MidiSettingsDialog(session_, drawing_tool_->grid_colours(), std::move(pen_midi), this);
}

// --- Start-up ------------------------------------------------------------------------------------

void MainWindow::start_up() {
  begin_with_no_file();
  view_menu_->load_loudness_corrections();
  forget_clicked_notes();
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
  transport().apply_steps();  // captions that match the steps read from the settings
  graph_view_->build_level_colours(view_menu_->grouping_colours_applied());
  apply_window_settings();
}

// From here on reset_file_state also stops playback and resets the transport.
void MainWindow::begin_with_no_file() {
  transport().listen_to_file_resets();
  session_.reset_file_state();
}

void MainWindow::forget_clicked_notes() {
  std::memset(session_.midi.clicked_notes, 0, sizeof session_.midi.clicked_notes);
  std::memset(session_.midi.sounding, 0, sizeof session_.midi.sounding);
}

// The row height follows the screen height, and so do the row heights offered.
void MainWindow::choose_start_row_height() {
  if (screen_height_px_ <= 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    screen_height_px_ = screen ? screen->geometry().height() : 768;
  }
  const int start_px = start_line_width(screen_height_px_);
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
  const IniFile file(settings_file_path().string());
  ViewerSettings s = read_settings(file, defaults);
  if (stores_window_place(file)) {
    if (!screen_area_) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      const QRect area = screen ? screen->availableGeometry() : QRect();
      screen_area_ = ScreenArea{area.x(), area.y(), area.width(), area.height()};
    }
    fit_window_to_screen(s, *screen_area_);
  }

  open_dialog_.initial_folder = s.default_folder;
  view_menu_->apply_settings(s);
  playback_menu_->apply_settings(s);
  transport_bar_->apply_settings(s);
  start_playback_settings_ = s;
  session_.view.frame_pixels = nearest_frame_pixels(s.frame_pixels);
  // A data byte above 127 would break the MIDI stream, a look-ahead beyond 30 frames would read
  // past the drawing layer: these three are brought into range.
  session_.midi.delay_frames = clamp_midi_delay(s.midi_delay_frames);
  session_.midi.program[0] = clamp_midi_value(s.program);
  session_.midi.velocity[0] = clamp_midi_value(s.velocity);
  session_.view.row_height_px = clamp_line_width(s.row_height_px);
  start_window_width_px_ = std::clamp(s.window_width_px, MinWindowWidth, MaxStartWindowWidth);
  start_left_px_ = s.left_px;
  start_top_px_ = s.top_px;
  start_maximized_ = s.maximized;
}

void MainWindow::apply_window_settings() {
  resize(start_window_width_px_ - WindowFrameWidth, height());
  move(start_left_px_, start_top_px_);
  layout_window();
  remember_normal_place();
  if (start_maximized_) setWindowState(windowState() | Qt::WindowMaximized);
}

// --- Settings ------------------------------------------------------------------------------------

void MainWindow::save_settings() {
  IniFile file(settings_file_path().string());
  ViewerSettings s;
  // The folder of the file chosen last; while none was chosen since start, the folder the open
  // dialog starts in, so that saving other settings keeps the stored folder.
  s.default_folder = open_dialog_.chosen_file.empty()
                     ? open_dialog_.initial_folder
                     : std::filesystem::path(open_dialog_.chosen_file).parent_path().string();
  view_menu_->store_settings(s);
  playback_menu_->store_settings(s);
  transport_bar_->store_settings(s);
  s.frame_pixels = session_.view.frame_pixels;
  s.midi_delay_frames = session_.midi.delay_frames;
  s.program = session_.midi.program[0];
  s.velocity = session_.midi.velocity[0];
  s.row_height_px = session_.view.row_height_px;
  // A maximised window stores the place and size it returns to.
  remember_normal_place();
  s.maximized = isMaximized();
  s.window_width_px = normal_width_px_;
  s.left_px = normal_left_px_;
  s.top_px = normal_top_px_;
  write_settings(file, s);
  file.save();  // a failed write goes unreported, like every settings write
}

// --- Opening a recording -------------------------------------------------------------------------

void MainWindow::open_recording() {
  const std::string folder = open_dialog_.chosen_file.empty()
                                 ? open_dialog_.initial_folder
                                 : std::filesystem::path(open_dialog_.chosen_file).parent_path().string();
  const std::optional<std::string> chosen =
      dialogs_->open_file({folder, common::translated(open_dialog_.filter.c_str())});
  if (!chosen) return;  // cancelled: a file that was open stays open
  open_file(*chosen);
}

void MainWindow::open_file(const std::string& path) {
  if (!may_discard_drawing()) return;
  open_dialog_.chosen_file = path;
  recovery_timer_.stop();
  recording_identity_.reset();
  recovery_written_ = false;
  session_.reset_file_state();
  history_.clear();
  graph_view_->write_graph();
  // The levels come from the cache or the analysis on a worker; meanwhile the window paints and
  // takes Esc (cancel) and closing, but no command.
  menuBar()->setEnabled(false);
  drawing_tool_->setEnabled(false);
  const AnalysisRunner::Result result = analysis_.run(
      session_.recording, path, [this](const std::string& text) { transport_bar_->show_progress(text); });
  menuBar()->setEnabled(true);
  drawing_tool_->setEnabled(true);
  if (!levels_loaded(result.outcome)) {
    // Refused, cancelled or not cached: back to the no-file state, as after a refused file.
    session_.reset_file_state();
    for (const std::string& message : result.messages) dialogs_->message(message);
    transport_bar_->set_time_text("0.0 s");
    graph_view_->write_graph();
    if (close_after_analysis_) close();
    return;
  }
  for (const std::string& message : result.messages) dialogs_->message(message);
  if (close_after_analysis_) {
    close();
    return;
  }
  transport().set_file_name(path);
  OpeningSteps steps;
  steps.drawing = drawing_hooks_;
  steps.set_ready = [this] { transport().set_ready(); };
  steps.loudness_applied = view_menu_->loudness_applied();
  complete_opening(session_, path, steps);
  history_.clear();  // the drawing from the file is the saved drawing
  recording_identity_ = identify_recording(path, session_.recording.frame_count);
  recent_files_->add(path);
  graph_view_->write_graph();
  // "[*]" shows as a leading "*" while the drawing has unsaved changes.
  setWindowTitle("[*]SonaroD - " + QFileInfo(qs(path)).fileName());
  drawing_changed();
  offer_recovery();
  transport_bar_->play_button()->setFocus();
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
  graph_view_->write_graph();
}

// The programs and velocities of channels 1..8 belong to the drawing: what the dialog changed of them
// is one step.
void MainWindow::show_midi_settings() {
  history_.apply_as_one_step("MIDI settings", [this] { midi_settings_->exec(); });
}

void MainWindow::show_about() {
  dialogs_->information("SonaroD", tr("SonaroD  Ver.1.00\n\n"
                                      "74 個のノートフィルタで録音のメロディを調べ, MIDI に書き起こします.\n"
                                      "ユーザーガイド: ヘルプ(H) → サポートページ (S), または F1")
                                       .toStdString());
}

// The user guide in the interface's language, in the program's own window: found among the data
// files, or a line that says it was not found.
void MainWindow::open_support_page() {
  if (!guide_window_) guide_window_ = new GuideWindow(open_url_, this);
  guide_window_->show_guide(find_data_file(GuideWindow::guide_file_name()));
}

// --- Geometry ------------------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  layout_window();
  remember_normal_place();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  remember_normal_place();
}

void MainWindow::remember_normal_place() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  normal_width_px_ = width() + WindowFrameWidth;
  normal_left_px_ = x();
  normal_top_px_ = y();
}

void MainWindow::layout_window() {
  if (in_layout_) return;  // the resize below raises the event again
  in_layout_ = true;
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
  graph_view_->write_graph();
}

// --- Closing and the MIDI output -------------------------------------------------------------------

void MainWindow::close_unattended() {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
    // The dialog's own event loop ends first; the window closes after it, from the main loop.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    QTimer::singleShot(0, this, [this] { close_unattended(); });
    return;
  }
  close_without_asking();  // a signal asks nothing; unsaved changes stay in the recovery file
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (analysis_.running()) {
    // The analysis stops first; the open workflow then closes the window.
    close_after_analysis_ = true;
    analysis_.cancel();
    event->ignore();
    return;
  }
  if (closing_without_asking_) {
    // The unsaved drawing stays in its recovery file, complete before the window goes.
    recovery_timer_.stop();
    write_recovery_file();
    recovery_writer_.wait_until_idle();
  } else if (!may_discard_drawing()) {
    event->ignore();
    return;
  }
  shut_down();
  event->accept();
}

void MainWindow::close_without_asking() {
  closing_without_asking_ = true;
  close();
  closing_without_asking_ = false;
}

void MainWindow::remember_playback_settings() {
  ViewerSettings now = start_playback_settings_;
  transport_bar_->store_settings(now);
  playback_menu_->store_settings(now);
  if (now.speed_percent == start_playback_settings_.speed_percent && now.semitones == start_playback_settings_.semitones &&
      now.finer_stretch == start_playback_settings_.finer_stretch) {
    return;
  }
  IniFile file(settings_file_path().string());
  write_playback_settings(file, now);
  file.save();  // a failed write goes unreported, like every settings write
  start_playback_settings_ = now;
}

void MainWindow::shut_down() {
  remember_playback_settings();
  // The reset below is no change the history should act on (it would remove the recovery file).
  history_.set_listener({});
  recovery_timer_.stop();
  session_.reset_file_state();  // ends playback and silences every note
  close_midi_output();
  remove_fallback_cache();
  closed_ = true;
}

void MainWindow::open_midi_output() {
  midi_out_ = midi_outputs_(read_midi_port(IniFile(settings_file_path().string())));
  if (open_midi(session_, midi_out_.get())) midi_settings_action_->setEnabled(true);
}

void MainWindow::close_midi_output() {
  close_midi(session_);
  midi_out_.reset();
}

// --- The drawing's safety --------------------------------------------------------------------------

bool MainWindow::may_discard_drawing() {
  if (session_.playback == PlaybackState::NoFile || !history_.modified()) return true;
  platform::Question question;
  question.text = session_.recording.drawing_path + common::translated(UnsavedDrawingText);
  question.buttons = {common::translated(SaveButtonText), common::translated(DiscardButtonText),
                      common::translated(CancelButtonText)};
  question.default_button = 0;
  question.cancel_button = 2;
  switch (dialogs_->ask(question)) {
    case 0:
      return save_drawing_file();  // a failed save has shown its message and keeps the drawing
    case 1:
      recovery_timer_.stop();
      discard_recovery();
      return true;
    default:
      return false;
  }
}

void MainWindow::drawing_changed() {
  const bool modified = session_.playback != PlaybackState::NoFile && history_.modified();
  if (!modified || windowTitle().contains("[*]")) setWindowModified(modified);
  undo_action_->setEnabled(history_.can_undo());
  redo_action_->setEnabled(history_.can_redo());
  if (modified) {
    // Not restarted by later changes: while the editing goes on, one write every RecoveryDelayMs.
    if (!recovery_timer_.isActive()) recovery_timer_.start();
  } else {
    recovery_timer_.stop();
    discard_recovery();
  }
}

void MainWindow::write_recovery_file() {
  if (session_.playback == PlaybackState::NoFile || !recording_identity_ || !history_.modified()) return;
  // The copy is taken here; the checksums and the file are the writer thread's work.
  recovery_writer_.write(recovery_path(session_.recording.drawing_path), *recording_identity_,
                         drawing_file_bytes(session_));
  recovery_written_ = true;
}

void MainWindow::discard_recovery() {
  if (!recovery_written_) return;
  recovery_writer_.remove(recovery_path(session_.recording.drawing_path));
  recovery_written_ = false;
}

void MainWindow::offer_recovery() {
  if (!recording_identity_) return;
  const std::string path = recovery_path(session_.recording.drawing_path);
  std::string drawing;
  switch (read_recovery_file(path, *recording_identity_, drawing)) {
    case RecoveryCheck::Missing:
      return;
    case RecoveryCheck::Corrupt:
      dialogs_->message(path + common::translated(RecoveryCorruptText));
      return;
    case RecoveryCheck::OtherRecording:
      dialogs_->message(path + common::translated(RecoveryOtherRecordingText));
      return;
    case RecoveryCheck::Taken:
      break;
  }
  if (drawing == drawing_file_bytes(session_)) {
    std::remove(path.c_str());  // the drawing file holds it already: nothing to offer
    return;
  }
  platform::Question question;
  question.text = session_.recording.drawing_path + common::translated(RecoveryOfferText);
  question.buttons = {common::translated(RestoreButtonText), common::translated(DropRecoveryButtonText)};
  // Esc restores too: nothing is lost that way, and the restoring is one step that undo takes back.
  question.default_button = 0;
  question.cancel_button = 0;
  if (dialogs_->ask(question) == 1) {
    std::remove(path.c_str());
    return;
  }
  history_.apply_as_one_step("restore", [&] { apply_drawing_bytes(session_, drawing, drawing_hooks_); });
  recovery_written_ = true;  // the file holds this drawing; a save or a discard removes it
  graph_view_->write_graph();
}

// Not while a mouse button is held on the graph: the rest of that gesture would be no step.
void MainWindow::undo() {
  if (analysis_.running() || history_.gesture_open()) return;
  show_step_effect(history_.undo());
}

void MainWindow::redo() {
  if (analysis_.running() || history_.gesture_open()) return;
  show_step_effect(history_.redo());
}

void MainWindow::show_step_effect(const StepEffect& effect) {
  if (effect.instruments) {
    midi_off(session_);
    set_midi_program(session_);
  }
  if (effect.any()) graph_view_->write_graph();
}

bool MainWindow::save_drawing_file() {
  if (!save_drawing(session_, drawing_hooks_)) return false;
  history_.mark_saved();  // no unsaved changes: the recovery file goes
  return true;
}

bool MainWindow::load_drawing_file() {
  bool loaded = false;
  history_.apply_as_one_step("load", [&] { loaded = load_drawing(session_, drawing_hooks_); });
  if (loaded) history_.mark_saved();
  return loaded;
}

// --- MIDI export -------------------------------------------------------------------------------------

void MainWindow::export_midi_file() {
  if (session_.playback == PlaybackState::NoFile) return;
  IniFile settings(settings_file_path().string());
  midi_export_->show_options(read_export_options(settings));
  if (midi_export_->exec() != QDialog::Accepted) return;
  const converter::ConversionOptions options = midi_export_->options();
  write_export_options(settings, options);
  settings.save();  // a failed write goes unreported, like every settings write
  if (const std::string refusal = midi_export_refusal(session_, options); !refusal.empty()) {
    dialogs_->message(refusal);
    return;
  }
  const std::optional<std::string> path =
      dialogs_->save_file({converter::proposed_midi_name(session_.recording.drawing_path),
                           common::translated(converter::MidiFilter)});
  if (!path) return;
  dialogs_->message(export_midi(session_, *path, options));
}

}  // namespace sonarod::viewer
