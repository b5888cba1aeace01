#include "viewer/ui/drawing_tool_window.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QHideEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "common/palette.h"
#include "common/ui/colour_grid.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/melody_marks.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/playback/midi.h"

namespace sonarod::viewer {
namespace {

constexpr int ClientWidth = 216;
constexpr int ClientHeight = 120;
constexpr int ToolBarHeight = 29;
constexpr int ButtonWidth = 23;  // buttons lie 23 pixels apart
constexpr int ButtonHeight = 22;
constexpr int FirstGap = 8;    // before the first button of a tool bar
constexpr int MiddleGap = 12;  // between the groups of a tool bar
const QRect GridPlace(8, 64, 200, 48);
// The transparent colour of the tool-bar picture.
constexpr QRgb Transparent = qRgb(0, 255, 255);
constexpr int TopOffsetFromMainWindow = 30;

QWidget* gap(int width) {
  auto* w = new QWidget;
  w->setFixedSize(width, 1);
  return w;
}

}  // namespace

DrawingToolWindow::DrawingToolWindow(Session& session, DrawingToolEnvironment environment)
    : QWidget(environment.main_window, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session),
      environment_(std::move(environment)) {
  setWindowTitle(tr("描画ツール"));
  QFont font("IPAPGothic");
  font.setPixelSize(12);
  setFont(font);
  setFixedSize(ClientWidth, ClientHeight);
  load_images();
  create_tool_bars();
  create_colour_grid();
  create_quantize_menu();
  place_beside_main_window();
}

void DrawingToolWindow::create_tool_bars() {
  auto make_bar = [this](int top) {
    auto* bar = new QToolBar(this);
    bar->setGeometry(0, top, ClientWidth, ToolBarHeight);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->layout()->setSpacing(0);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(gap(FirstGap));
    return bar;
  };
  // Each button shows only its picture; the tooltip says what it does.
  auto button = [this](QToolBar* bar, int image, bool checkable, const QString& tooltip) {
    auto* b = new QToolButton;
    b->setIcon(QIcon(images_[std::size_t(image)]));
    b->setToolTip(tooltip);
    b->setFixedSize(ButtonWidth, ButtonHeight);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
  };

  edit_bar_ = make_bar(0);
  delete_selection_button_ = button(edit_bar_, 5, false, tr("選択したものを削除 (Delete)"));
  select_all_button_ = button(edit_bar_, 6, false, tr("選択ツールの対象をすべて選択"));
  extend_lines_left_button_ = button(edit_bar_, 7, false, tr("選択した2本の縦線の間隔で左に縦線を追加"));
  extend_lines_right_button_ = button(edit_bar_, 8, false, tr("選択した2本の縦線の間隔で右に縦線を追加"));
  edit_bar_->addWidget(gap(MiddleGap));
  pen_midi_switch_ = button(edit_bar_, 9, true, tr("ペン描画を再生中に MIDI で鳴らす"));
  pen_show_switch_ = button(edit_bar_, 10, true, tr("ペン描画を表示して編集できるようにする"));
  line_show_switch_ = button(edit_bar_, 11, true, tr("縦線を表示して編集できるようにする"));
  quantize_button_ =
      button(edit_bar_, 14, true, tr("ペン描画を線間の分割にそろえる (右クリックで分割を選ぶ)"));

  mode_bar_ = make_bar(ToolBarHeight);
  pen_draw_button_ = button(mode_bar_, 0, true, tr("ペン描画 (F1)"));
  line_draw_button_ = button(mode_bar_, 1, true, tr("縦線描画 (F2)"));
  pen_select_button_ = button(mode_bar_, 2, true, tr("ペン描画の選択 (F3)"));
  line_select_button_ = button(mode_bar_, 3, true, tr("縦線の選択 (F4)"));
  clipboard_button_ = button(mode_bar_, 4, true, tr("囲んだ範囲のレベルをクリップボードへコピー"));
  mode_bar_->addWidget(gap(MiddleGap));
  load_drawing_button_ = button(mode_bar_, 12, false, tr("描画データを読み込む"));
  save_drawing_button_ = button(mode_bar_, 13, false, tr("描画データを保存"));
  // The melody draft has no picture in the tool-bar strip: a note sign in its place.
  draft_melody_button_ = button(mode_bar_, 15, false, tr("メロディを下書き"));
  draft_melody_button_->setIcon(QIcon());
  draft_melody_button_->setText(QString::fromUtf8("\u266A"));

  mode_buttons_ = new QButtonGroup(this);
  mode_buttons_->setExclusive(true);
  for (QToolButton* b :
       {pen_draw_button_, line_draw_button_, pen_select_button_, line_select_button_, clipboard_button_}) {
    mode_buttons_->addButton(b);
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, [this] { mode_chosen(); });
  }
  quantize_button_->installEventFilter(this);

  pen_midi_switch_->setChecked(true);
  pen_show_switch_->setChecked(true);
  line_show_switch_->setChecked(true);
  session_.tool_switches.pen_midi = session_.tool_switches.pen_show = session_.tool_switches.line_show = true;
  // The copies the rendering and the playback read follow the buttons, whoever changes them.
  connect(pen_midi_switch_, &QToolButton::toggled, this,
          [this](bool down) { session_.tool_switches.pen_midi = down; });
  connect(pen_show_switch_, &QToolButton::toggled, this,
          [this](bool down) { session_.tool_switches.pen_show = down; });
  connect(line_show_switch_, &QToolButton::toggled, this,
          [this](bool down) { session_.tool_switches.line_show = down; });

  connect(delete_selection_button_, &QToolButton::clicked, this, [this] { delete_selected_marks(); });
  connect(select_all_button_, &QToolButton::clicked, this, [this] { select_all_marks(); });
  connect(extend_lines_left_button_, &QToolButton::clicked, this, [this] { extend_lines(SeriesSide::Left); });
  connect(extend_lines_right_button_, &QToolButton::clicked, this,
          [this] { extend_lines(SeriesSide::Right); });
  // Raising the pen-MIDI switch silences the drawn notes that sound; the show switches redraw.
  connect(pen_midi_switch_, &QToolButton::clicked, this, [this] { midi_off(session_); });
  connect(pen_show_switch_, &QToolButton::clicked, this, [this] { write_graph(); });
  connect(line_show_switch_, &QToolButton::clicked, this, [this] { write_graph(); });
  connect(draft_melody_button_, &QToolButton::clicked, this, [this] { draft_melody(); });
  connect(load_drawing_button_, &QToolButton::clicked, this, [this] {
    if (environment_.load_drawing) {
      environment_.load_drawing();
    } else {
      load_drawing(session_, environment_.drawing_hooks);
    }
  });
  connect(save_drawing_button_, &QToolButton::clicked, this, [this] {
    if (environment_.save_drawing) {
      environment_.save_drawing();
    } else {
      save_drawing(session_, environment_.drawing_hooks);
    }
  });
}

// The graph paints drawn codes with the grid's own colours (drawing_palette); the grid starts on
// its last cell, white.
void DrawingToolWindow::create_colour_grid() {
  colour_grid_ = new common::ColourGrid(this);
  colour_grid_->setGeometry(GridPlace);
  connect(colour_grid_, &common::ColourGrid::cell_clicked, this, [this] { recolour_selection(); });
  colour_grid_->set_foreground_index(common::GridCellCount - 1);
}

void DrawingToolWindow::create_quantize_menu() {
  quantize_menu_ = new QMenu(this);
  auto* divisions = new QActionGroup(quantize_menu_);
  divisions->setExclusive(true);
  for (int division = 2; division <= 256; division *= 2) {
    QAction* action = quantize_menu_->addAction(tr("線間の1/%1").arg(division));
    action->setCheckable(true);
    divisions->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, action, division] { choose_quantize_division(action, division); });
    quantize_actions_[division] = action;
  }
  quantize_actions_.at(quantize_division_)->setChecked(true);
}

void DrawingToolWindow::load_images() {
  QImage strip(":/TOOLBARICON");
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == (Transparent & 0xFFFFFF)) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  for (int i = 0; i < 16; ++i) {
    images_[std::size_t(i)] = strip.isNull() ? QPixmap() : QPixmap::fromImage(strip.copy(16 * i, 0, 16, 16));
  }
}

void DrawingToolWindow::place_beside_main_window() {
  const QWidget* main = environment_.main_window;
  if (!main) return;
  const int main_width = main->frameGeometry().width();
  const int own_width = frameGeometry().width();
  move(main->x() + main_width - own_width, main->y() + TopOffsetFromMainWindow);
}

void DrawingToolWindow::write_graph() {
  if (environment_.write_graph) environment_.write_graph();
}

// --- State -------------------------------------------------------------------------------------------

EditTool DrawingToolWindow::tool() const {
  if (pen_draw_button_->isChecked()) return EditTool::PenDraw;
  if (line_draw_button_->isChecked()) return EditTool::LineDraw;
  if (pen_select_button_->isChecked()) return EditTool::PenSelect;
  if (line_select_button_->isChecked()) return EditTool::LineSelect;
  if (clipboard_button_->isChecked()) return EditTool::Clipboard;
  return EditTool::None;
}

ToolState DrawingToolWindow::tool_state() const {
  ToolState state;
  state.tool = tool();
  state.colour_code = common::colour_code_of_grid_cell(colour_grid_->foreground_index());
  state.pen_show = pen_show_switch_->isChecked();
  state.line_show = line_show_switch_->isChecked();
  state.quantize = quantize_button_->isChecked();
  state.quantize_division = quantize_division_;
  return state;
}

std::array<QColor, 16> DrawingToolWindow::grid_colours() const {
  std::array<QColor, 16> colours;
  for (int i = 0; i < 16; ++i) colours[std::size_t(i)] = colour_grid_->cell_colour(i);
  return colours;
}

void DrawingToolWindow::raise_mode_buttons() {
  // An exclusive group keeps one button down; it lets go of all of them only while not exclusive.
  mode_buttons_->setExclusive(false);
  for (QAbstractButton* b : mode_buttons_->buttons()) b->setChecked(false);
  mode_buttons_->setExclusive(true);
}

void DrawingToolWindow::set_mode_button(QToolButton* button, bool down) {
  if (down) {
    button->setChecked(true);  // the group raises the others
    return;
  }
  mode_buttons_->setExclusive(false);
  button->setChecked(false);
  mode_buttons_->setExclusive(true);
}

// --- Keys --------------------------------------------------------------------------------------------

bool DrawingToolWindow::take_key(int key) {
  if (key == Qt::Key_Delete) {
    delete_selected_marks();
    return true;
  }
  QToolButton* button = nullptr;
  switch (key) {
    case Qt::Key_F1: button = pen_draw_button_; break;
    case Qt::Key_F2: button = line_draw_button_; break;
    case Qt::Key_F3: button = pen_select_button_; break;
    case Qt::Key_F4: button = line_select_button_; break;
    default: return false;
  }
  if (!isVisible()) return false;
  set_mode_button(button, !button->isChecked());
  reset_draw_select(session_);
  write_graph();
  return true;
}

void DrawingToolWindow::keyPressEvent(QKeyEvent* event) {
  if (environment_.key_pressed) environment_.key_pressed(event->key(), event->modifiers());
  event->accept();
}

// --- The buttons, the grid and the menu ----------------------------------------------------------------

void DrawingToolWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising with the main window is no hiding by the user.
  if (!event->spontaneous()) closed_by_user();
}

void DrawingToolWindow::closed_by_user() {
  raise_mode_buttons();
  reset_draw_select(session_);
  write_graph();
}

bool DrawingToolWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == quantize_button_) {
      if (mouse->button() == Qt::RightButton) {
        open_quantize_menu(mouse->globalPosition().toPoint());
        return true;  // the right button never toggles it
      }
    } else if (mode_buttons_->buttons().contains(static_cast<QAbstractButton*>(watched))) {
      mode_button_pressed(mouse->buttons());
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DrawingToolWindow::mode_chosen() {
  reset_draw_select(session_);
  write_graph();
}

void DrawingToolWindow::mode_button_pressed(Qt::MouseButtons held) {
  if (!(held & Qt::RightButton)) return;
  raise_mode_buttons();
  reset_draw_select(session_);
  write_graph();
}

void DrawingToolWindow::select_all_marks() {
  select_all(session_, tool_state());
  write_graph();
}

void DrawingToolWindow::as_one_step(const char* label, const std::function<void()>& change) {
  if (environment_.history) {
    environment_.history->apply_as_one_step(label, change);
  } else {
    change();
  }
}

void DrawingToolWindow::delete_selected_marks() {
  as_one_step("delete", [this] { delete_selected(session_, tool_state()); });
  write_graph();
}

void DrawingToolWindow::recolour_selection() {
  as_one_step("recolour", [this] { recolour_selected(session_, tool_state()); });
  write_graph();
}

void DrawingToolWindow::extend_lines(SeriesSide side) {
  bool added = false;
  as_one_step("line series", [&] { added = add_series_line(session_, tool_state(), side); });
  if (added) write_graph();
}

void DrawingToolWindow::draft_melody() {
  if (session_.playback == PlaybackState::NoFile) return;
  const FrameRange range = draft_range(session_);
  const std::uint8_t colour = tool_state().colour_code;
  as_one_step("melody draft", [&] { draft_into_drawing(session_, colour, range); });
  write_graph();
}

void DrawingToolWindow::open_quantize_menu(QPoint global_pos) { quantize_menu_->popup(global_pos); }

void DrawingToolWindow::choose_quantize_division(QAction* item, int division) {
  item->setChecked(true);
  quantize_division_ = division;
}

}  // namespace sonarod::viewer
