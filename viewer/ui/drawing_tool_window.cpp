/*
 * Lays out two tool bars and a colour grid over one shared state object and turns their clicks
 * into state changes or edits of the session's drawing. Clicks on tools, switches and cells go
 * into state_, whose listener calls show_state to bring the widgets in line with it. Edits of the
 * drawing read the tool, colour and draft settings from that state and run through as_one_step, so
 * that each is a single step when there is a history. The menu and the keys enter through the same
 * methods as the buttons.
 */
#include "viewer/ui/drawing_tool_window.h"

#include <QAction>
#include <QActionGroup>
#include <QHideEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "common/palette.h"
#include "common/ui/colour_grid.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/melody_marks.h"
#include "viewer/editing/line_shift.h"
#include "viewer/opening/beat_draft_command.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/ui/draft_range_dialog.h"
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
// The two bars take 2 × 29 = 58 pixels, so the grid starts 6 below them and ends at 112, 8 above
// the bottom edge. Across, 8 + 200 + 8 fills the client width of 216.
const QRect GridPlace(8, 64, 200, 48);
// The transparent colour of the tool-bar picture.
constexpr QRgb Transparent = qRgb(0, 255, 255);
constexpr int TopOffsetFromMainWindow = 30;

// An empty spacer. It is made without a parent because QToolBar::addWidget takes ownership of it.
QWidget* gap(int width) {
  auto* w = new QWidget;
  w->setFixedSize(width, 1);
  return w;
}

}  // namespace

// The base class reads main_window from the parameter before environment is moved into the member;
// after that only environment_ may be used.
DrawingToolWindow::DrawingToolWindow(Session& session, DrawingToolEnvironment environment)
    : QWidget(environment.main_window, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session),
      environment_(std::move(environment)),
      state_(session) {
  setWindowTitle(tr("描画ツール"));
  QFont font("IPAPGothic");
  font.setPixelSize(12);
  setFont(font);
  setFixedSize(ClientWidth, ClientHeight);
  // The order matters: the buttons take their icons from the images, and show_state touches the
  // buttons, the grid and the menu's actions, so all of them must exist before it runs or the
  // listener is set.
  load_images();
  create_tool_bars();
  create_colour_grid();
  create_quantize_menu();
  show_state();
  state_.set_listener([this] { show_state(); });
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
    // `image` is the index of a 16-pixel picture in the strip, 0..15.
    auto* b = new QToolButton;
    b->setIcon(QIcon(images_[std::size_t(image)]));
    b->setToolTip(tooltip);
    b->setFixedSize(ButtonWidth, ButtonHeight);
    b->setCheckable(checkable);
    // A click must not move the keyboard focus to the button, or keys such as the space bar would
    // work the button.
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
  // An icon-only tool button shows its text when it has no icon, so the picture given above is
  // taken away again.
  draft_melody_button_->setIcon(QIcon());
  draft_melody_button_->setText(QString::fromUtf8("\u266A"));
  // The beat draft neither: a crotchet with a bar line.
  draft_beats_button_ = button(mode_bar_, 15, false, tr("拍を下書き"));
  draft_beats_button_->setIcon(QIcon());
  draft_beats_button_->setText(QString::fromUtf8("|\u2669"));

  // A click puts the button's tool in the state, which shows it: the clicked button stays down,
  // the others come up.
  mode_buttons_ = {{{pen_draw_button_, EditTool::PenDraw},
                    {line_draw_button_, EditTool::LineDraw},
                    {pen_select_button_, EditTool::PenSelect},
                    {line_select_button_, EditTool::LineSelect},
                    {clipboard_button_, EditTool::Clipboard}}};
  // The clicked signal reports only the left button; the event filter is there to see right
  // presses as well.
  for (const auto& [button, tool] : mode_buttons_) {
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, tool = tool] { state_.click_tool(tool); });
  }
  quantize_button_->installEventFilter(this);

  // The switches and the quantise button set the state to what the click made of them.
  connect(pen_midi_switch_, &QToolButton::clicked, this, [this](bool down) {
    state_.set_pen_midi(down);
    midi_off(session_);  // raising it silences the drawn notes that sound
  });
  connect(pen_show_switch_, &QToolButton::clicked, this, [this](bool down) { state_.set_pen_show(down); });
  connect(line_show_switch_, &QToolButton::clicked, this, [this](bool down) { state_.set_line_show(down); });
  connect(quantize_button_, &QToolButton::clicked, this, [this](bool down) { state_.set_quantize(down); });

  connect(delete_selection_button_, &QToolButton::clicked, this, [this] { delete_selected_marks(); });
  connect(select_all_button_, &QToolButton::clicked, this, [this] { select_all_marks(); });
  connect(extend_lines_left_button_, &QToolButton::clicked, this, [this] { extend_lines(SeriesSide::Left); });
  connect(extend_lines_right_button_, &QToolButton::clicked, this,
          [this] { extend_lines(SeriesSide::Right); });
  connect(draft_melody_button_, &QToolButton::clicked, this, [this] { draft_melody(); });
  connect(draft_beats_button_, &QToolButton::clicked, this, [this] { draft_beats(); });
  // The environment's own load function takes precedence; without one the file is loaded directly
  // with the drawing hooks. Saving follows the same rule.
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

// The graph paints drawn codes with the grid's own colours (drawing_palette); the grid shows the
// state's colour (at first the last cell, white). A click chooses the colour and recolours the
// selection.
void DrawingToolWindow::create_colour_grid() {
  colour_grid_ = new common::ColourGrid(this);
  colour_grid_->setGeometry(GridPlace);
  // The new cell goes into the state first, because recolour_selection passes that state on to the
  // selected marks.
  connect(colour_grid_, &common::ColourGrid::cell_clicked, this, [this](int cell) {
    state_.choose_colour_cell(cell);
    recolour_selection();
  });
}

void DrawingToolWindow::create_quantize_menu() {
  quantize_menu_ = new QMenu(this);
  auto* divisions = new QActionGroup(quantize_menu_);
  // Checking one division unchecks the one before, so show_state needs to check only the current
  // one.
  divisions->setExclusive(true);
  for (int division : QuantizeDivisions) {
    QAction* action = quantize_menu_->addAction(tr("線間の1/%1").arg(division));
    action->setCheckable(true);
    divisions->addAction(action);
    connect(action, &QAction::triggered, this, [this, division] { state_.choose_quantize_division(division); });
    quantize_actions_[division] = action;
  }
}

void DrawingToolWindow::load_images() {
  QImage strip(":/TOOLBARICON");
  // With 32 bits a pixel, a scan line can be read as QRgb values, and each pixel has an alpha to
  // clear.
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x) {
      // The mask leaves alpha out of the comparison: 0xFF00FFFF counts as 0x00FFFF and becomes
      // fully transparent.
      if ((line[x] & 0xFFFFFF) == (Transparent & 0xFFFFFF)) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  for (int i = 0; i < 16; ++i) {
    // Picture 5, for example, is cut from x = 80 to 95. If the strip did not load, the pixmaps are
    // empty and the buttons still work.
    images_[std::size_t(i)] = strip.isNull() ? QPixmap() : QPixmap::fromImage(strip.copy(16 * i, 0, 16, 16));
  }
}

void DrawingToolWindow::place_beside_main_window() {
  const QWidget* main = environment_.main_window;
  if (!main) return;
  const int main_width = main->frameGeometry().width();
  const int own_width = frameGeometry().width();
  // Lines up the right edges: a main window at x = 100, 1000 wide, and an own width of 220 give x
  // = 880. Without a main window the method has already returned and the place is left to the
  // window system.
  move(main->x() + main_width - own_width, main->y() + TopOffsetFromMainWindow);
}

// --- State -------------------------------------------------------------------------------------------

void DrawingToolWindow::show_state() {
  // setChecked emits toggled but not clicked or triggered, and the handlers here listen to the
  // latter two, so showing the state does not feed back into it.
  for (const auto& [button, tool] : mode_buttons_) button->setChecked(state_.tool() == tool);
  pen_midi_switch_->setChecked(state_.pen_midi());
  pen_show_switch_->setChecked(state_.pen_show());
  line_show_switch_->setChecked(state_.line_show());
  quantize_button_->setChecked(state_.quantize());
  // at() throws for a division that has no menu item, so the state may hold only values from
  // QuantizeDivisions.
  quantize_actions_.at(state_.quantize_division())->setChecked(true);
  colour_grid_->set_foreground_index(state_.colour_cell());
}

std::array<QColor, 16> DrawingToolWindow::grid_colours() const {
  std::array<QColor, 16> colours;
  for (int i = 0; i < 16; ++i) colours[std::size_t(i)] = colour_grid_->cell_colour(i);
  return colours;
}

// --- Keys --------------------------------------------------------------------------------------------

bool DrawingToolWindow::take_key(int key) {
  // Delete is taken even while this window is hidden and even if nothing is selected. The function
  // keys below are taken only while it is visible; otherwise the result is false and the caller
  // may use the key.
  if (key == Qt::Key_Delete) {
    delete_selected_marks();
    return true;
  }
  EditTool tool = EditTool::None;
  switch (key) {
    case Qt::Key_F1: tool = EditTool::PenDraw; break;
    case Qt::Key_F2: tool = EditTool::LineDraw; break;
    case Qt::Key_F3: tool = EditTool::PenSelect; break;
    case Qt::Key_F4: tool = EditTool::LineSelect; break;
    default: return false;
  }
  if (!isVisible()) return false;
  // A key goes through toggle_tool, whereas a button click goes through click_tool.
  state_.toggle_tool(tool);
  return true;
}

void DrawingToolWindow::keyPressEvent(QKeyEvent* event) {
  // Keys typed in this window are handed to the environment's handler, not to take_key directly.
  // The event is accepted even without a handler.
  if (environment_.key_pressed) environment_.key_pressed(event->key(), event->modifiers());
  event->accept();
}

// --- The buttons, the grid and the menu ----------------------------------------------------------------

void DrawingToolWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising with the main window is no hiding by the user.
  if (!event->spontaneous()) closed_by_user();
}

// Reached from any hide that did not come from the window system, so a hide() call in the program
// also clears the tool, just as the close button does.
void DrawingToolWindow::closed_by_user() { state_.clear_tool(); }

bool DrawingToolWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only a right press on the quantise button is swallowed. Other presses are looked at and then
  // passed on, so a left press still works the button as usual.
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == quantize_button_) {
      if (mouse->button() == Qt::RightButton) {
        open_quantize_menu(mouse->globalPosition().toPoint());
        return true;  // the right button never toggles it
      }
    } else if (std::any_of(mode_buttons_.begin(), mode_buttons_.end(),
                           [watched](const auto& mode) { return mode.first == watched; })) {
      // Passes all the buttons held down, not just the one that caused the event: a left press
      // while the right one is held counts as a right press too.
      mode_button_pressed(mouse->buttons());
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DrawingToolWindow::mode_button_pressed(Qt::MouseButtons held) {
  if (!(held & Qt::RightButton)) return;
  state_.right_press_tool();
}

void DrawingToolWindow::select_all_marks() {
  // Selecting runs outside as_one_step, so it is not recorded as a step there, and the listeners
  // are told of the new selection here.
  select_all(session_, state_.tool_state());
  session_.notify(SessionChange::Selection);
}

void DrawingToolWindow::as_one_step(const char* label, const std::function<void()>& change) {
  // Without a history the change still happens, but cannot be taken back.
  if (environment_.history) {
    environment_.history->apply_as_one_step(label, change);
  } else {
    change();
  }
}

void DrawingToolWindow::delete_selected_marks() {
  // The tool state is read inside the change, so it is the state at the time the deletion runs.
  as_one_step("delete", [this] { delete_selected(session_, state_.tool_state()); });
}

void DrawingToolWindow::recolour_selection() {
  as_one_step("recolour", [this] { recolour_selected(session_, state_.tool_state()); });
}

void DrawingToolWindow::extend_lines(SeriesSide side) {
  as_one_step("line series", [&] { add_series_line(session_, state_.tool_state(), side); });
}

void DrawingToolWindow::draft_melody() {
  // With no file open there is nothing to draft from; returning here also keeps an empty step out
  // of the history.
  if (session_.playback == PlaybackState::NoFile) return;
  const FrameRange range = draft_range(session_);
  const std::uint8_t colour = state_.colour_code();
  DraftSettings settings;
  settings.lowest_column = state_.draft_lowest_column();
  settings.highest_column = state_.draft_highest_column();
  // For the top voice the default of DraftSettings is left as it is.
  if (state_.draft_voice_below()) settings.voice = DraftVoice::Below;
  as_one_step("melody draft",
              [&] { draft_into_drawing(session_, colour, range, settings, environment_.run_analysis); });
}

void DrawingToolWindow::choose_draft_range() {
  DraftRangeDialog dialog(state_.draft_lowest_column(), state_.draft_highest_column(), state_.draft_voice_below(),
                          this);
  // Cancelling leaves the stored range and voice untouched. Accepting only stores them: the
  // drawing does not change until the next draft_melody reads them.
  if (dialog.exec() != QDialog::Accepted) return;
  state_.set_draft_range(dialog.lowest_column(), dialog.highest_column());
  state_.set_draft_voice_below(dialog.voice_below());
}

void DrawingToolWindow::draft_beats() {
  if (session_.playback == PlaybackState::NoFile) return;
  const FrameRange range = draft_range(session_);
  const std::uint8_t colour = state_.colour_code();
  // Unlike the melody draft, this one takes neither the note range nor the voice, only the colour
  // and the frames.
  as_one_step("beat draft", [&] { draft_beats_into_drawing(session_, colour, range); });
}

void DrawingToolWindow::shift_lines(int half_beats) {
  if (session_.playback == PlaybackState::NoFile) return;
  const std::optional<FrameRange> selected = selected_frame_range(session_);
  // The move starts at the first selected frame, or at the left edge of the view if no range is
  // selected: with the view at 900 and a selection from 1200 it starts at 1200, otherwise at 900.
  // A negative half_beats moves the lines earlier, so -2 is one beat back.
  const int from = selected ? selected->first : session_.view.first_frame;
  const std::uint8_t colour = state_.colour_code();
  as_one_step("line shift", [&] { shift_lines_after(session_, from, colour, half_beats); });
}

// popup returns at once; the choice arrives later through the triggered signal of the chosen
// action.
void DrawingToolWindow::open_quantize_menu(QPoint global_pos) { quantize_menu_->popup(global_pos); }

}  // namespace sonarod::viewer
