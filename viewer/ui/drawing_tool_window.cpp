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

#include "common/palette.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/render/drawing_colours.h"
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

// --- TForm2 ------------------------------------------------------------------------------------------

TForm2::TForm2(Session& session, TForm2Environment environment)
    : QWidget(environment.main_window, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session), environment_(std::move(environment)) {
  setWindowTitle("描画ツール");
  QFont font("IPAPGothic");
  font.setPixelSize(12);
  setFont(font);
  setFixedSize(ClientWidth, ClientHeight);
  load_images();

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
  auto button = [this](QToolBar* bar, int image, bool checkable, QToolButton* b = nullptr) {
    if (!b) b = new QToolButton;
    b->setIcon(QIcon(images_[std::size_t(image)]));
    b->setFixedSize(ButtonWidth, ButtonHeight);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
  };

  ToolBar2 = make_bar(0);
  SelectDelButton = button(ToolBar2, 5, false);
  AllSelectButton = button(ToolBar2, 6, false);
  DrawLeftLineButton = button(ToolBar2, 7, false);
  DrawRightLineButton = button(ToolBar2, 8, false);
  ToolBar2->addWidget(gap(MiddleGap));
  PenMidiSwitch = button(ToolBar2, 9, true);
  PenShowSwitch = button(ToolBar2, 10, true);
  LineShowSwitch = button(ToolBar2, 11, true);
  QuantizeButton = static_cast<TaggedToolButton*>(button(ToolBar2, 14, true, new TaggedToolButton));
  QuantizeButton->Tag = 16;

  ToolBar1 = make_bar(ToolBarHeight);
  PenDrawButton = button(ToolBar1, 0, true);
  LineDrawButton = button(ToolBar1, 1, true);
  PenSelectButton = button(ToolBar1, 2, true);
  LineselectButton = button(ToolBar1, 3, true);
  ClipboardButton = button(ToolBar1, 4, true);
  ToolBar1->addWidget(gap(MiddleGap));
  LoadDrawButton = button(ToolBar1, 12, false);
  SaveDrawButton = button(ToolBar1, 13, false);

  ModeButtons = new QButtonGroup(this);
  ModeButtons->setExclusive(true);
  for (QToolButton* b : {PenDrawButton, LineDrawButton, PenSelectButton, LineselectButton, ClipboardButton}) {
    ModeButtons->addButton(b);
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, [this] { ModeButtonClick(); });
  }
  QuantizeButton->installEventFilter(this);

  PenMidiSwitch->setChecked(true);
  PenShowSwitch->setChecked(true);
  LineShowSwitch->setChecked(true);
  session_.tool_switches.pen_midi = session_.tool_switches.pen_show = session_.tool_switches.line_show = true;
  // The copies the rendering and the playback read follow the buttons, whoever changes them.
  connect(PenMidiSwitch, &QToolButton::toggled, this, [this](bool down) { session_.tool_switches.pen_midi = down; });
  connect(PenShowSwitch, &QToolButton::toggled, this, [this](bool down) { session_.tool_switches.pen_show = down; });
  connect(LineShowSwitch, &QToolButton::toggled, this, [this](bool down) { session_.tool_switches.line_show = down; });

  connect(SelectDelButton, &QToolButton::clicked, this, [this] { SelectDelButtonClick(); });
  connect(AllSelectButton, &QToolButton::clicked, this, [this] { AllSelectButtonClick(); });
  connect(DrawLeftLineButton, &QToolButton::clicked, this, [this] { DrawLeftLineButtonClick(); });
  connect(DrawRightLineButton, &QToolButton::clicked, this, [this] { DrawRightLineButtonClick(); });
  connect(PenMidiSwitch, &QToolButton::clicked, this, [this] { PenMidiSwitchClick(); });
  connect(PenShowSwitch, &QToolButton::clicked, this, [this] { PenShowSwitchClick(); });
  connect(LineShowSwitch, &QToolButton::clicked, this, [this] { LineShowSwitchClick(); });
  connect(LoadDrawButton, &QToolButton::clicked, this, [this] { LoadDrawButtonClick(); });
  connect(SaveDrawButton, &QToolButton::clicked, this, [this] { SaveDrawButtonClick(); });

  ColorGrid1 = new common::ColourGrid(this);
  ColorGrid1->setGeometry(GridPlace);
  connect(ColorGrid1, &common::ColourGrid::cell_clicked, this, [this] { ColorGrid1Click(); });

  PopupMenu1 = new QMenu(this);
  auto* divisions = new QActionGroup(PopupMenu1);
  divisions->setExclusive(true);
  auto item = [&](const char* caption, int division) {
    QAction* action = PopupMenu1->addAction(QString::fromUtf8(caption));
    action->setCheckable(true);
    divisions->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, action, division] { QuantizeItemClick(action, division); });
    return action;
  };
  N121 = item("線間の1/2", 2);
  N141 = item("線間の1/4", 4);
  N181 = item("線間の1/8", 8);
  N1161 = item("線間の1/16", 16);
  N1321 = item("線間の1/32", 32);
  N1641 = item("線間の1/64", 64);
  N11281 = item("線間の1/128", 128);
  N12561 = item("線間の1/256", 256);
  N1161->setChecked(true);

  FormCreate();
}

void TForm2::load_images() {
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

void TForm2::FormCreate() {
  // The graph paints drawn codes with the grid's own colours (drawing_palette); the grid starts
  // on its last cell, white.
  ColorGrid1->set_foreground_index(common::GridCellCount - 1);
  place_beside_main_window();
}

void TForm2::place_beside_main_window() {
  const QWidget* main = environment_.main_window;
  if (!main) return;
  const int main_width = main->frameGeometry().width();
  const int own_width = frameGeometry().width();
  move(main->x() + main_width - own_width, main->y() + TopOffsetFromMainWindow);
}

void TForm2::write_graph() {
  if (environment_.write_graph) environment_.write_graph();
}

// --- State -------------------------------------------------------------------------------------------

EditTool TForm2::tool() const {
  if (PenDrawButton->isChecked()) return EditTool::PenDraw;
  if (LineDrawButton->isChecked()) return EditTool::LineDraw;
  if (PenSelectButton->isChecked()) return EditTool::PenSelect;
  if (LineselectButton->isChecked()) return EditTool::LineSelect;
  if (ClipboardButton->isChecked()) return EditTool::Clipboard;
  return EditTool::None;
}

ToolState TForm2::tool_state() const {
  ToolState state;
  state.tool = tool();
  state.colour_code = common::colour_code_of_grid_cell(ColorGrid1->foreground_index());
  state.pen_show = PenShowSwitch->isChecked();
  state.line_show = LineShowSwitch->isChecked();
  state.quantize = QuantizeButton->isChecked();
  state.quantize_division = QuantizeButton->Tag;
  return state;
}

std::array<QColor, 16> TForm2::grid_colours() const {
  std::array<QColor, 16> colours;
  for (int i = 0; i < 16; ++i) colours[std::size_t(i)] = ColorGrid1->cell_colour(i);
  return colours;
}

void TForm2::raise_mode_buttons() {
  // An exclusive group keeps one button down; it lets go of all of them only while not exclusive.
  ModeButtons->setExclusive(false);
  for (QAbstractButton* b : ModeButtons->buttons()) b->setChecked(false);
  ModeButtons->setExclusive(true);
}

void TForm2::set_mode_button(QToolButton* button, bool down) {
  if (down) {
    button->setChecked(true);  // the group raises the others
    return;
  }
  ModeButtons->setExclusive(false);
  button->setChecked(false);
  ModeButtons->setExclusive(true);
}

// --- Handlers ----------------------------------------------------------------------------------------

void TForm2::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising with the main window is no hiding by the user.
  if (!event->spontaneous()) FormHide();
}

void TForm2::FormHide() {
  raise_mode_buttons();
  reset_draw_select(session_);
  write_graph();
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  if (environment_.key_down) environment_.key_down(event->key(), event->modifiers());
  event->accept();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == QuantizeButton) {
      if (mouse->button() == Qt::RightButton) {
        QuantizeButtonMouseDown(mouse->button(), mouse->globalPosition().toPoint());
        return true;  // the right button never toggles it
      }
    } else if (ModeButtons->buttons().contains(static_cast<QAbstractButton*>(watched))) {
      DrawModeSelectButtonDown(mouse->buttons());
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm2::ModeButtonClick() {
  reset_draw_select(session_);
  write_graph();
}

void TForm2::DrawModeSelectButtonDown(Qt::MouseButtons held) {
  if (!(held & Qt::RightButton)) return;
  raise_mode_buttons();
  reset_draw_select(session_);
  write_graph();
}

void TForm2::AllSelectButtonClick() {
  select_all(session_, tool_state());
  write_graph();
}

void TForm2::SelectDelButtonClick() {
  delete_selected(session_, tool_state());
  write_graph();
}

void TForm2::ColorGrid1Click() {
  recolour_selected(session_, tool_state());
  write_graph();
}

void TForm2::DrawLeftLineButtonClick() {
  if (add_series_line(session_, tool_state(), SeriesSide::Left)) write_graph();
}

void TForm2::DrawRightLineButtonClick() {
  if (add_series_line(session_, tool_state(), SeriesSide::Right)) write_graph();
}

void TForm2::PenMidiSwitchClick() {
  midi_off(session_);
}
void TForm2::PenShowSwitchClick() {
  write_graph();
}
void TForm2::LineShowSwitchClick() {
  write_graph();
}

void TForm2::QuantizeButtonMouseDown(Qt::MouseButton button, QPoint global_pos) {
  if (button == Qt::RightButton) PopupMenu1->popup(global_pos);
}

void TForm2::QuantizeItemClick(QAction* item, int division) {
  item->setChecked(true);
  QuantizeButton->Tag = division;
}

void TForm2::LoadDrawButtonClick() {
  load_drawing(session_, environment_.drawing_hooks);
}
void TForm2::SaveDrawButtonClick() {
  save_drawing(session_, environment_.drawing_hooks);
}

}  // namespace sonarod::viewer
