#include "viewer/ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/midi_out_factory.h"
#include "platform/qt_audio_output.h"
#include "platform/qt_dialogs.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/ui/analysis_runner.h"
#include "viewer/analysis/companion_file.h"
#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/frame_analysis.h"
#include "viewer/analysis/loudness.h"
#include "viewer/session/session.h"
#include "viewer/render/bmp_file.h"
#include "viewer/render/color_scale.h"
#include "viewer/render/drawing_colours.h"
#include "viewer/render/pointer_text.h"
#include "viewer/render/view_geometry.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/playback/midi.h"
#include "viewer/ui/midi_settings_dialog.h"
#include "viewer/app/data_files.h"
#include "viewer/app/settings_file.h"

namespace sonarod::viewer {
namespace {

constexpr const char* GuideFileName = "SonaroD-guide.html";
constexpr int HintReshowMs = 600;
// Widest window taken from the settings file: far beyond any screen, small enough that a mistyped
// width cannot make the graph bitmaps eat the memory.
constexpr int MaxStartWindowWidth = 8192;

// The graph area: shows ScreenImage at (0, 0) and holds the controls under it.
class GraphArea : public QWidget {
 public:
  GraphArea(const GraphCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    if (canvas_.screen.empty()) return;
    const QImage image(canvas_.screen.data(), canvas_.screen.width(), canvas_.screen.height(), canvas_.screen.stride(),
                       QImage::Format_BGR888);
    const QRect part = event->rect() & image.rect();
    if (!part.isEmpty()) painter.drawImage(part.topLeft(), image, part);
  }

 private:
  const GraphCanvas& canvas_;
};

QString qs(const std::string& text) { return QString::fromStdString(text); }

// An event filter made of a function: true from the function stops the event.
class EventHook : public QObject {
 public:
  EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> filter)
      : QObject(parent), filter_(std::move(filter)) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> filter_;
};


}  // namespace

TForm1::TForm1(Session& session, TForm1Environment environment)
    : session_(session), dialogs_(environment.dialogs), open_url_(std::move(environment.open_url)),
      screen_height_(environment.screen_height),
      audio_outputs_(environment.audio_outputs ? std::move(*environment.audio_outputs)
                                               : platform::qt_audio_outputs()),
      midi_outputs_(std::move(environment.midi_outputs)),
      player_(environment.clock != nullptr ? *environment.clock : platform::steady_clock(), audio_outputs_),
      playline_(session_.playback),
      transport_(session_, player_, *this, playline_) {
  if (!midi_outputs_) {
    midi_outputs_ = [this](const std::string& port) {
      return platform::open_midi_out(port, &player_, audio_outputs_);
    };
  }
  media_position_ms = [this] { return player_.position_ms(); };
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
  area_ = new GraphArea(canvas_, this);
  setCentralWidget(area_);
  setMinimumWidth(MinWindowWidth - WindowFrameWidth);
  resize(804 - WindowFrameWidth, 480);
  move(191, 171);
  create_menu();
  create_controls();
  connect_transport();
  FormCreate();
  create_drawing_tool();
  // The MIDI settings window, created once after the main window and the drawing-tool window. Its
  // swatches show the colour grid's colours; while it is open it holds drawn-note playback off
  // through the pen-MIDI switch of the drawing-tool window.
  PenMidiSwitchAccess pen_midi{[this] { return DrawForm->PenMidiSwitch->isChecked(); },
                               [this](bool down) {
                                 DrawForm->PenMidiSwitch->setChecked(down);
                                 session_.tool_switches.pen_midi = down;
                               }};
  Form3 = new TForm3(session_, DrawForm->grid_colours(), std::move(pen_midi), this);
}

TForm1::~TForm1() {
  if (key_preview_ != nullptr) qApp->removeEventFilter(key_preview_);
  if (!closed_) {
    // Gone without being closed: playback and its thread end and every note stops, as on closing.
    transport_.stop_for_reset();
    close_midi_output();
  }
  destroy_drawing_tool();
  session_.set_file_state_listener(nullptr);
  platform::set_message_sink(previous_sink_);
}

// --- The window definition ----------------------------------------------------------------------

void TForm1::create_menu() {
  auto item = [this](QMenu* menu, const char* caption, void (TForm1::*handler)(), bool enabled = true) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  auto check_item = [&](QMenu* menu, const char* caption, void (TForm1::*handler)(), bool enabled, bool checked) {
    QAction* action = item(menu, caption, handler, enabled);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
  };

  File1 = menuBar()->addMenu("ファイル(&F)");
  Open1 = item(File1, "開く (&O)", &TForm1::Open1Click);
  Saveini = item(File1, "設定を保存 (&S)", &TForm1::SaveiniClick);
  Exit1 = item(File1, "終了 (&X)", &TForm1::Exit1Click);

  Show1 = menuBar()->addMenu("表示 (&V)");
  Loudness = check_item(Show1, "ラウドネス補正 (&A)", &TForm1::LoudnessClick, false, false);
  Groupingcolor = check_item(Show1, "音階色別表示 (&C)", &TForm1::GroupingcolorClick, false, false);
  Show1->addSeparator();
  ShowLeft = check_item(Show1, "音階表示 - 左 (&L)", &TForm1::ShowLeftClick, false, true);
  ShowRight = check_item(Show1, "音階表示 - 右 (&R)", &TForm1::ShowRightClick, false, false);
  Show1->addSeparator();
  ShowFrq = check_item(Show1, "周波数 (&F)", &TForm1::ShowFrqClick, true, false);
  ShowNote = check_item(Show1, "ノート番号 (&N)", &TForm1::ShowNoteClick, true, false);

  LineW = menuBar()->addMenu("ライン幅 (&L)");
  auto* widths = new QActionGroup(this);
  widths->setExclusive(true);
  for (int n = MinLineWidth; n <= MaxLineWidth; ++n) {
    QAction* action = LineW->addAction(QString::number(n));
    action->setCheckable(true);
    action->setEnabled(n == MinLineWidth);
    widths->addAction(action);
    connect(action, &QAction::triggered, this, [this, n] { LineWClick(n); });
    LineWItem[n] = action;
  }

  Drawmenu = menuBar()->addMenu("描画ツール (&D)");
  Showtoolbar = item(Drawmenu, "表示 (&V)", &TForm1::ShowtoolbarClick);

  MIDIM1 = menuBar()->addMenu("MIDI (&M)");
  MidiSetMenu = item(MIDIM1, "設定 (&S)", &TForm1::MidiSetMenuClick, false);

  Help1 = menuBar()->addMenu("ヘルプ(&H)");
  SupportPage = item(Help1, "サポートページ (&S)", &TForm1::SupportPageClick);
  About1 = item(Help1, "バージョン情報 (&A)", &TForm1::About1Click);
}

void TForm1::create_controls() {
  auto button = [this](const char* caption, int tag) {
    auto* b = new TaggedButton(QString::fromUtf8(caption), area_);
    b->Tag = tag;
    b->resize(60, 25);
    return b;
  };
  PlayButton = button("PLAY", 0);
  Stopbutton = button("STOP", 0);
  PauseButton = button("PAUSE", 0);
  ForwardButton = button("+5 s", 5000);
  BackButton1 = button("-5 s", -5000);
  BackButton2 = button("-0.5 s", -500);

  StaticText1 = new QLabel("0.0 s", area_);
  StaticText1->setFocusPolicy(Qt::ClickFocus);
  StaticText1->setMinimumWidth(60);
  TrackBar3 = new TaggedSlider(area_);
  TrackBar3->setRange(0, 200);
  TrackBar3->setTickInterval(20);
  TrackBar3->setTickPosition(QSlider::TicksBothSides);

  StaticText2 = new QLabel("感度", area_);
  TrackBar1 = new TaggedSlider(area_);
  TrackBar1->setRange(0, 100);
  TrackBar1->setTickInterval(10);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setValue(40);
  TrackBar1->Tag = -1;
  TrackBar1->resize(150, 20);
  StaticText3 = new QLabel("色調整", area_);
  TrackBar2 = new TaggedSlider(area_);
  TrackBar2->setRange(0, 100);
  TrackBar2->setTickInterval(10);
  TrackBar2->setTickPosition(QSlider::TicksBelow);
  TrackBar2->setValue(0);
  TrackBar2->Tag = -1;
  TrackBar2->resize(150, 20);
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  connect(TrackBar2, &QSlider::valueChanged, this, [this] { TrackBar2Change(); });

  ScrollButton = new QPushButton("50 pixel/s", area_);
  ScrollButton->resize(75, 25);
  connect(ScrollButton, &QPushButton::clicked, this, [this] { ScrollButtonClick(); });

  // The skip amounts: an item gives the button the menu was opened for its step.
  PopupMenu1 = new TaggedMenu(this);
  auto* steps = new QActionGroup(PopupMenu1);
  auto step_item = [this, steps](const char* caption, int ms) {
    QAction* action = PopupMenu1->addAction(caption);
    action->setCheckable(true);
    steps->addAction(action);
    connect(action, &QAction::triggered, this, [this, ms] { set_step(PopupMenu1->Tag, ms); });
    return action;
  };
  pop500 = step_item("0.5 s", 500);
  PopupMenu1->addSeparator();
  pop1000 = step_item("1 s", 1000);
  pop2000 = step_item("2 s", 2000);
  pop3000 = step_item("3 s", 3000);
  pop5000 = step_item("5 s", 5000);
  PopupMenu1->addSeparator();
  pop10000 = step_item("10 s", 10000);
  pop20000 = step_item("20 s", 20000);
  pop30000 = step_item("30 s", 30000);
  pop50000 = step_item("50 s", 50000);

  // Every control keeps the keyboard out of the graph's way except the buttons.
  for (QWidget* w : std::initializer_list<QWidget*>{TrackBar1, TrackBar2, TrackBar3}) w->setFocusPolicy(Qt::ClickFocus);
  area_->installEventFilter(this);
  HintTimer.setSingleShot(true);
  connect(&HintTimer, &QTimer::timeout, this, [this] { reshow_hint(); });
}

// The buttons, the position slider, the step menu on the step buttons' right button, and the
// keys of the whole window go to the transport.
void TForm1::connect_transport() {
  connect(PlayButton, &QPushButton::clicked, this, [this] { transport_.play_button_click(); });
  connect(Stopbutton, &QPushButton::clicked, this, [this] { transport_.stop_button_click(); });
  connect(PauseButton, &QPushButton::clicked, this, [this] { transport_.pause_button_click(); });
  for (int which = 0; which <= 2; ++which) {
    TaggedButton* button = step_button(which);
    connect(button, &QPushButton::clicked, this, [this, which] { transport_.step_button_click(which); });
    button->installEventFilter(new EventHook(button, [this, which, button](QObject*, QEvent* event) {
      if (event->type() == QEvent::MouseButtonPress && button->isEnabled()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) StepButtonMouseDown(which, qRound(mouse->position().x()));
      }
      return false;
    }));
  }
  // QSlider reports every change of its value, the program's own included, as OnChange does.
  connect(TrackBar3, &QSlider::valueChanged, this, [this] { transport_.slider_changed(); });
  key_preview_ = new EventHook(this, [this](QObject* w, QEvent* event) { return key_preview(w, event); });
  qApp->installEventFilter(key_preview_);
}

// The window sees every key pressed in it before the control that has the focus, and lets the
// control have it too. A key travels from the focused control up to its parents; it is taken once,
// where it starts.
bool TForm1::key_preview(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != this) return false;
  QWidget* start = focusWidget() != nullptr ? focusWidget() : this;
  if (widget != start) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  FormKeyDown(key->key(), key->modifiers());
  return false;
}

TaggedButton* TForm1::step_button(int which) const {
  return which == 0 ? ForwardButton : which == 1 ? BackButton1 : BackButton2;
}

// Controls keep their design distance from the graph's bottom edge; the right-anchored ones keep
// their distance from the right edge (design client width 796).
void TForm1::place_controls(int graph_height, int client_width) {
  const int band = graph_height;
  const int right = client_width - 796;
  PlayButton->move(8, band + 5);
  Stopbutton->move(72, band + 5);
  PauseButton->move(136, band + 5);
  ForwardButton->move(8, band + 35);
  BackButton1->move(72, band + 35);
  BackButton2->move(136, band + 35);
  StaticText1->move(216, band + 11);
  TrackBar3->setGeometry(216, band + 27, std::max(client_width - 216 - 350, 10), 33);
  StaticText2->move(488 + right, band + 15);
  TrackBar1->move(520 + right, band + 11);
  StaticText3->move(480 + right, band + 43);
  TrackBar2->move(520 + right, band + 39);
  ScrollButton->move(704 + right, band + 21);
}

// --- Start and shutdown ------------------------------------------------------------------------

void TForm1::FormCreate() {
  // 1. No file; from here on reset_file_state also stops playback and resets the transport.
  transport_.listen_to_file_resets();
  session_.reset_file_state();
  // 2. Note filters (the analysis builds them on first use).
  // 3. Loudness corrections.
  if (const std::string path = find_data_file(LoudnessFileName); !path.empty() && read_loudness_file(path, session_.loudness)) {
    Loudness->setEnabled(true);
    Loudness->setChecked(true);
  }
  // 4. No clicked or sounding notes.
  std::memset(session_.midi.clicked_notes, 0, sizeof session_.midi.clicked_notes);
  std::memset(session_.midi.sounding, 0, sizeof session_.midi.sounding);
  // 5. The MIDI output; without one the viewer works silently and its settings item stays disabled.
  open_midi_output();
  // 6. No drag in progress.
  canvas_.rubber_band_active = false;
  // 7. Top left of the screen.
  move(0, 0);
  // 8. Off-screen bitmaps, sized by layout_window.
  for (Bitmap24* b : {&canvas_.graph, &canvas_.play_line, &canvas_.column_scratch, &canvas_.glyphs, &canvas_.line_column_scratch, &canvas_.class_colours,
                      &canvas_.screen}) {
    b->resize(0, 0);
  }
  canvas_.play_line_frame = 0;
  // 9.
  session_.view.frame_pixels = 1;
  // 10. Row height from the screen height, and the row heights offered.
  if (screen_height_ <= 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    screen_height_ = screen ? screen->geometry().height() : 768;
  }
  start_width_ = start_line_width(screen_height_);
  session_.view.row_height_px = start_width_;
  for (int n = MinLineWidth; n <= MaxLineWidth; ++n) {
    LineWItem[n]->setEnabled(line_width_item_enabled(n, start_width_));
  }
  // 11, 12. Glyph and colour pictures; one that is not a large enough 24-bit picture counts as missing.
  if (const std::string path = find_data_file("Sonarofont.bmp"); !path.empty()) {
    if (auto picture = read_bmp_file(path); picture && usable_font_bitmap(*picture)) {
      ShowLeft->setEnabled(true);
      ShowRight->setEnabled(true);
      canvas_.glyphs = std::move(*picture);
    }
  }
  if (const std::string path = find_data_file("Sonarocolor.bmp"); !path.empty()) {
    if (auto picture = read_bmp_file(path); picture && usable_color_bitmap(*picture)) {
      Groupingcolor->setEnabled(true);
      canvas_.class_colours = std::move(*picture);
    }
  }
  // 13. The pointer read-out is the event filter of the graph area (installed with the controls).
  // 14. Settings.
  read_settings_file();
  // 15. The channels' programs.
  set_midi_program(session_);
  // 16.
  ScrollButton->setText(scroll_caption(session_.view.frame_pixels));
  // 17. Step captions that match the steps read from the settings.
  transport_.apply_step_tags();
  // 18.
  build_color_tables(canvas_.level_colours, Groupingcolor->isEnabled() && Groupingcolor->isChecked(), canvas_.class_colours);
  // 19.
  apply_window_settings();
  // 20. From here on the sliders redraw the graph.
  TrackBar1->Tag = 0;
  TrackBar2->Tag = 0;
}

void TForm1::read_settings_file() {
  ViewerSettings defaults;
  defaults.Loudness = Loudness->isChecked();
  defaults.LineWidth = session_.view.row_height_px;
  defaults.Width = width() + WindowFrameWidth;
  defaults.Left = x();
  defaults.Top = y();
  const ViewerSettings s = read_settings(IniFile(settings_file_path().string()), defaults);

  OpenDialog1.InitialDir = s.DefaultDir;
  Loudness->setChecked(s.Loudness);
  Groupingcolor->setChecked(s.GroupingColor);
  ShowLeft->setChecked(s.LeftNote);
  ShowRight->setChecked(s.RightNote);
  ShowFrq->setChecked(s.HelpFreq);
  ShowNote->setChecked(s.HelpNote);
  ForwardButton->Tag = s.Forward;
  BackButton1->Tag = s.Back1;
  BackButton2->Tag = s.Back2;
  session_.view.frame_pixels = nearest_frame_pixels(s.ScrollSpeed);
  TrackBar1->setValue(s.Sensitivity);
  TrackBar2->setValue(s.Color);
  // A data byte above 127 would break the MIDI stream, a look-ahead beyond 30 frames would read
  // past the drawing layer: these three are brought into range.
  session_.midi.delay_frames = clamp_midi_delay(s.Delay);
  session_.midi.program[0] = clamp_midi_value(s.Program);
  session_.midi.velocity[0] = clamp_midi_value(s.Volume);
  session_.view.row_height_px = clamp_line_width(s.LineWidth);
  start_window_width_ = std::clamp(s.Width, MinWindowWidth, MaxStartWindowWidth);
  start_left_ = s.Left;
  start_top_ = s.Top;
  start_maximized_ = s.Maximized;
}

void TForm1::apply_window_settings() {
  resize(start_window_width_ - WindowFrameWidth, height());
  move(start_left_, start_top_);
  layout_window();
  remember_normal_place();
  if (start_maximized_) setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (analysis_.running()) {
    // The analysis stops first; the open workflow then closes the window.
    close_after_analysis_ = true;
    analysis_.cancel();
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TForm1::FormClose() {
  session_.reset_file_state();  // ends playback and silences every note
  close_midi_output();
  remove_fallback_cache();
  closed_ = true;
}

void TForm1::open_midi_output() {
  midi_out_ = midi_outputs_(read_midi_port(IniFile(settings_file_path().string())));
  if (open_midi(session_, midi_out_.get())) MidiSetMenu->setEnabled(true);
}

void TForm1::close_midi_output() {
  close_midi(session_);
  midi_out_.reset();
}

void TForm1::MidiSetMenuClick() { Form3->exec(); }

void TForm1::Exit1Click() { close(); }

void TForm1::About1Click() {
  dialogs_->information("SonaroD",
                        "SonaroD  Ver.1.00\n\n"
                        "Melody analysis of WAV recordings with 74 note filters.\n"
                        "User guide: ヘルプ(H) → サポートページ (S)");
}

void TForm1::SupportPageClick() {
  const std::string path = find_data_file(GuideFileName);
  if (path.empty()) return;
  open_url_(QUrl::fromLocalFile(QFileInfo(qs(path)).absoluteFilePath()));
}

// --- Settings ----------------------------------------------------------------------------------

void TForm1::SaveiniClick() {
  IniFile file(settings_file_path().string());
  ViewerSettings s;
  // The folder of the file chosen last; while none was chosen since start, the folder the open
  // dialog starts in, so that saving other settings keeps the stored folder.
  if (OpenDialog1.FileName.empty()) {
    s.DefaultDir = OpenDialog1.InitialDir;
  } else {
    const std::filesystem::path folder = std::filesystem::path(OpenDialog1.FileName).parent_path();
    s.DefaultDir = folder.string();
  }
  s.Loudness = Loudness->isChecked();
  s.GroupingColor = Groupingcolor->isChecked();
  s.LeftNote = ShowLeft->isChecked();
  s.RightNote = ShowRight->isChecked();
  s.HelpFreq = ShowFrq->isChecked();
  s.HelpNote = ShowNote->isChecked();
  s.Forward = ForwardButton->Tag;
  s.Back1 = BackButton1->Tag;
  s.Back2 = BackButton2->Tag;
  s.ScrollSpeed = session_.view.frame_pixels;
  s.Sensitivity = TrackBar1->value();
  s.Color = TrackBar2->value();
  s.Delay = session_.midi.delay_frames;
  s.Program = session_.midi.program[0];
  s.Volume = session_.midi.velocity[0];
  s.LineWidth = session_.view.row_height_px;
  // A maximised window stores the place and size it returns to.
  remember_normal_place();
  s.Maximized = isMaximized();
  s.Width = normal_width_;
  s.Left = normal_left_;
  s.Top = normal_top_;
  write_settings(file, s);
  file.save();  // a failed write goes unreported, like every settings write
}

// --- Open workflow -----------------------------------------------------------------------------

void TForm1::Open1Click() {
  const std::optional<std::string> chosen =
      dialogs_->open_file({OpenDialog1.FileName.empty() ? OpenDialog1.InitialDir
                                                        : std::filesystem::path(OpenDialog1.FileName).parent_path().string(),
                           OpenDialog1.Filter});
  if (!chosen) return;  // cancelled: a file that was open stays open
  open_file(*chosen);
}

void TForm1::open_file(const std::string& path) {
  OpenDialog1.FileName = path;
  session_.reset_file_state();
  write_graph();
  // The levels come from the cache or the analysis on a worker; meanwhile the window paints and
  // takes Esc (cancel) and closing, but no command.
  menuBar()->setEnabled(false);
  DrawForm->setEnabled(false);
  const AnalysisRunner::Result result =
      analysis_.run(session_.recording, path, [this](const std::string& text) {
        StaticText1->setText(qs(text));
        StaticText1->repaint();  // every step is shown, however fast the next one follows
      });
  menuBar()->setEnabled(true);
  DrawForm->setEnabled(true);
  if (!levels_loaded(result.outcome)) {
    // Refused, cancelled or not cached: back to the no-file state, as after a refused file.
    session_.reset_file_state();
    for (const std::string& message : result.messages) dialogs_->message(message);
    StaticText1->setText("0.0 s");
    write_graph();
    if (close_after_analysis_) close();
    return;
  }
  for (const std::string& message : result.messages) dialogs_->message(message);
  if (close_after_analysis_) {
    close();
    return;
  }
  MediaFileName = path;
  transport_.set_file_name(path);
  OpeningSteps steps;
  steps.drawing = drawing_hooks_;
  steps.set_ready = [this] { transport_.set_ready(); };
  steps.loudness_applied = loudness_applied();
  complete_opening(session_, path, steps);
  write_graph();
  setWindowTitle("SonaroD - " + QFileInfo(qs(path)).fileName());
  PlayButton->setFocus();
}

bool TForm1::loudness_applied() const { return Loudness->isEnabled() && Loudness->isChecked(); }

void TForm1::LoudnessClick() {
  // The action has inverted its own tick.
  refresh_levels(session_, loudness_applied());
  write_graph();
}

// --- Transport state ---------------------------------------------------------------------------

void TForm1::set_ready() { transport_.set_ready(); }

void TForm1::set_step(int which, int ms) { transport_.set_step(which, ms); }

void TForm1::check_step_item(int ms) {
  switch (step_menu_item(ms)) {
    case 500: pop500->setChecked(true); break;
    case 1000: pop1000->setChecked(true); break;
    case 2000: pop2000->setChecked(true); break;
    case 3000: pop3000->setChecked(true); break;
    case 5000: pop5000->setChecked(true); break;
    case 10000: pop10000->setChecked(true); break;
    case 20000: pop20000->setChecked(true); break;
    case 30000: pop30000->setChecked(true); break;
    default: pop50000->setChecked(true); break;
  }
}

// The step menu opens beside the pointer, level with the button's top edge.
void TForm1::StepButtonMouseDown(int which, int pointer_x) {
  TaggedButton* button = step_button(which);
  check_step_item(std::abs(button->Tag));
  PopupMenu1->Tag = which;
  PopupMenu1->popup(area_->mapToGlobal(QPoint(button->x() + pointer_x + 10, button->y())));
}

void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  if (analysis_.running()) {
    if (key == Qt::Key_Escape) analysis_.cancel();
    return;
  }
  // --- Drawing keys -----------------------------------------------------------------------------
  // Delete (delete the selected marks) and F1 to F4 (the drawing modes), ahead of the transport keys.
  if (drawing_key_down(key)) return;

  // --- Transport keys ---------------------------------------------------------------------------
  // Shift and Ctrl do not matter; Alt matters only for V (Alt+V opens the View menu).
  TransportKey transport_key = TransportKey::Other;
  switch (key) {
    case Qt::Key_P: transport_key = TransportKey::P; break;
    case Qt::Key_S: transport_key = TransportKey::S; break;
    case Qt::Key_Escape: transport_key = TransportKey::Escape; break;
    case Qt::Key_PageDown: transport_key = TransportKey::PageDown; break;
    case Qt::Key_PageUp: transport_key = TransportKey::PageUp; break;
    case Qt::Key_B: transport_key = TransportKey::B; break;
    case Qt::Key_V: transport_key = TransportKey::V; break;
    default: break;
  }
  transport_.key_down(transport_key, shift.testFlag(Qt::AltModifier));
}

// --- TransportView -----------------------------------------------------------------------------

void TForm1::set_transport_enabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{PlayButton, Stopbutton, PauseButton, ForwardButton, BackButton1,
                                                    BackButton2, TrackBar3}) {
    w->setEnabled(enabled);
  }
}

bool TForm1::control_enabled(TransportControl control) const {
  switch (control) {
    case TransportControl::Play: return PlayButton->isEnabled();
    case TransportControl::Stop: return Stopbutton->isEnabled();
    case TransportControl::Pause: return PauseButton->isEnabled();
    case TransportControl::Forward: return ForwardButton->isEnabled();
    case TransportControl::Back1: return BackButton1->isEnabled();
    case TransportControl::Back2: return BackButton2->isEnabled();
    case TransportControl::Slider: return TrackBar3->isEnabled();
  }
  return false;
}

int TForm1::slider_position() const { return TrackBar3->value(); }
// A new value raises valueChanged and so the transport's slider_changed.
void TForm1::set_slider_position(int position) { TrackBar3->setValue(position); }
void TForm1::set_time_text(const std::string& text) { StaticText1->setText(qs(text)); }
void TForm1::set_caption(const std::string& caption) { setWindowTitle(qs(caption)); }
int TForm1::step_tag(int which) const { return step_button(which)->Tag; }

void TForm1::set_step_button(int which, int tag, const std::string& caption) {
  TaggedButton* button = step_button(which);
  button->Tag = tag;
  button->setText(qs(caption));
}

int TForm1::play_line_frame() const { return canvas_.play_line_frame; }
bool TForm1::left_button_down() const { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }
void TForm1::focus_time_label() { StaticText1->setFocus(); }
void TForm1::focus_pause_button() { PauseButton->setFocus(); }
bool TForm1::pen_midi_on() const { return session_.tool_switches.pen_midi; }
bool TForm1::line_show_on() const { return session_.tool_switches.line_show; }

// --- Graph -------------------------------------------------------------------------------------

GraphInputs TForm1::graph_inputs() const {
  GraphInputs in;
  in.sensitivity = TrackBar1->value();
  in.colour_adjustment = TrackBar2->value();
  in.grouping = Groupingcolor->isEnabled() && Groupingcolor->isChecked();
  in.strips_enabled = ShowLeft->isEnabled();
  in.show_left = ShowLeft->isChecked();
  in.show_right = ShowRight->isChecked();
  in.media_position_ms = media_position_ms;
  return in;
}

void TForm1::flush_screen() {
  const ScreenRect r = take_screen_damage(canvas_);
  if (!r.empty()) area_->update(r.x, r.y, r.width, r.height);
}

void TForm1::write_graph() {
  if (analysis_.running()) return;  // the worker is writing the levels
  sonarod::viewer::write_graph(session_, canvas_, graph_inputs());
  flush_screen();
}

void TForm1::write_line(int frame) {
  if (analysis_.running()) return;
  sonarod::viewer::write_line(session_, canvas_, frame, graph_inputs());
  flush_screen();
}

void TForm1::restore_column(int frame) {
  if (analysis_.running()) return;
  sonarod::viewer::restore_column(session_, canvas_, frame, graph_inputs());
  flush_screen();
}

void TForm1::TrackBar1Change() {
  if (TrackBar1->Tag != 0) return;
  write_graph();
  StaticText1->setFocus();
}

void TForm1::TrackBar2Change() {
  if (TrackBar2->Tag != 0) return;
  write_graph();
  StaticText1->setFocus();
}

void TForm1::GroupingcolorClick() {
  build_color_tables(canvas_.level_colours, Groupingcolor->isEnabled() && Groupingcolor->isChecked(), canvas_.class_colours);
  init_line_bitmaps(session_, canvas_);
  write_graph();
}

void TForm1::ShowLeftClick() { write_graph(); }
void TForm1::ShowRightClick() { write_graph(); }
// The next tooltip reads the new tick.
void TForm1::ShowFrqClick() {}
void TForm1::ShowNoteClick() {}

void TForm1::ShowtoolbarClick() {
  if (show_drawing_tool) show_drawing_tool();
  write_graph();
}

// --- View geometry -----------------------------------------------------------------------------

void TForm1::LineWClick(int width) {
  session_.view.row_height_px = clamp_line_width(width);
  layout_window();
}

void TForm1::ScrollButtonClick() {
  const int old_pixels = session_.view.frame_pixels;
  session_.view.frame_pixels = next_frame_pixels(old_pixels);
  ScrollButton->setText(scroll_caption(session_.view.frame_pixels));
  if ((session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) && media_position_ms) {
    const int play_frame = frame_of_position(media_position_ms());
    session_.view.first_frame = first_frame_keeping_play_line(play_frame, session_.view.first_frame, old_pixels, session_.view.frame_pixels, session_.recording.frame_count);
  }
  write_graph();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  layout_window();
  remember_normal_place();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  remember_normal_place();
}

void TForm1::remember_normal_place() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  normal_width_ = width() + WindowFrameWidth;
  normal_left_ = x();
  normal_top_ = y();
}

void TForm1::layout_window() {
  if (in_layout_) return;  // the resize below raises the event again
  in_layout_ = true;
  if (session_.view.row_height_px >= MinLineWidth && session_.view.row_height_px <= MaxLineWidth) LineWItem[session_.view.row_height_px]->setChecked(true);
  const WindowLayout layout = window_layout(session_.view.row_height_px, width() + WindowFrameWidth);
  TrackBar3->setVisible(layout.position_slider_visible);
  const int client_height = layout.graph_height + ControlBandHeight;
  const int window_height = menuBar()->sizeHint().height() + client_height;
  if (!isMaximized() && !isFullScreen() && (width() != layout.graph_width || height() != window_height)) {
    resize(layout.graph_width, window_height);
  }
  canvas_.graph.resize(layout.graph_width, layout.graph_height);
  for (Bitmap24* column : {&canvas_.play_line, &canvas_.column_scratch, &canvas_.line_column_scratch}) column->resize(1, layout.column_height);
  init_line_bitmaps(session_, canvas_);
  place_controls(layout.graph_height, std::max(area_->width(), layout.graph_width));
  in_layout_ = false;
  write_graph();
}

// --- Keys --------------------------------------------------------------------------------------

// --- Pointer read-out --------------------------------------------------------------------------

void TForm1::show_pointer_note(HintInfo& hint) const {
  const auto text = pointer_note_text(hint.pos.y(), session_.view.row_height_px, ShowFrq->isChecked(), ShowNote->isChecked());
  if (!text) return;
  hint.text = qs(*text);
  hint.reshow_timeout_ms = HintReshowMs;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    HintInfo hint{help->pos(), {}, 0};
    show_pointer_note(hint);
    if (hint.text.isEmpty()) {
      QToolTip::hideText();
      HintTimer.stop();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), hint.text, area_);
      HintTimer.start(hint.reshow_timeout_ms);
    }
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::reshow_hint() {
  const QPoint global = QCursor::pos();
  HintInfo hint{area_->mapFromGlobal(global), {}, 0};
  if (area_->rect().contains(hint.pos)) show_pointer_note(hint);
  if (hint.text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(global, hint.text, area_);
  HintTimer.start(hint.reshow_timeout_ms);
}

}  // namespace sonarod::viewer
