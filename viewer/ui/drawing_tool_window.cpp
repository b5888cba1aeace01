#include "viewer/ui/drawing_tool_window.h"

#include <qdrawutil.h>

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QHideEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <algorithm>

#include "viewer/render/drawing_colours.h"
#include "viewer/editing/draw_palette.h"
#include "viewer/editing/drawing_file.h"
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
constexpr int GridColumns = 8;
constexpr int GridRows = 2;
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

// --- ColorGrid -------------------------------------------------------------------------------------

ColorGrid::ColorGrid(QWidget* parent) : QWidget(parent) {}

void ColorGrid::setForegroundIndex(int index) {
  if (index < 0 || index >= GridCellCount || index == foreground_) return;
  foreground_ = index;
  update();
}

QColor ColorGrid::cell_colour(int index) const {
  const PaletteColour c = DefaultGridColours[std::size_t(std::clamp(index, 0, GridCellCount - 1))];
  return QColor(c.red, c.green, c.blue);
}

QColor ColorGrid::ForegroundColor() const {
  return cell_colour(foreground_);
}

QRect ColorGrid::cell_rect(int index) const {
  const int column = index % GridColumns;
  const int row = index / GridColumns;
  const int x0 = column * width() / GridColumns;
  const int x1 = (column + 1) * width() / GridColumns;
  const int y0 = row * height() / GridRows;
  const int y1 = (row + 1) * height() / GridRows;
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

int ColorGrid::cell_at(QPoint point) const {
  if (!rect().contains(point)) return -1;
  const int column = std::min(point.x() * GridColumns / std::max(width(), 1), GridColumns - 1);
  const int row = std::min(point.y() * GridRows / std::max(height(), 1), GridRows - 1);
  return row * GridColumns + column;
}

void ColorGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < GridCellCount; ++i) {
    const QRect r = cell_rect(i).adjusted(1, 1, -1, -1);
    painter.fillRect(r, cell_colour(i));
    qDrawShadePanel(&painter, r, palette(), true, 1);
  }
  // The chosen cell: a black and a white frame, visible on every colour.
  const QRect chosen = cell_rect(foreground_).adjusted(1, 1, -2, -2);
  painter.setPen(Qt::black);
  painter.drawRect(chosen);
  painter.setPen(Qt::white);
  painter.drawRect(chosen.adjusted(1, 1, -1, -1));
}

void ColorGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;  // only the foreground can be chosen
  const int cell = cell_at(event->position().toPoint());
  if (cell < 0) return;
  setForegroundIndex(cell);
  if (OnClick) OnClick();
}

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

  ColorGrid1 = new ColorGrid(this);
  ColorGrid1->setGeometry(GridPlace);
  ColorGrid1->OnClick = [this] { ColorGrid1Click(); };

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
  ColorGrid1->setForegroundIndex(GridCellCount - 1);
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
  state.colour_code = colour_code_of_grid_cell(ColorGrid1->ForegroundIndex());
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
