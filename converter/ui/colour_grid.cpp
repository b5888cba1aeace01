/*
 * Paints the palette as two rows of eight cells and keeps one cell chosen. Clicks and arrow keys
 * both end in setForegroundIndex, which alone changes the choice, repaints and emits the signal.
 * Painting and hit testing share cell_rect, so a click lands on the cell seen under the pointer.
 */
#include "converter/ui/colour_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

namespace sonarod::converter {
namespace {

// The default palette in grid order: top row codes 1..8, bottom row codes 9..16.
constexpr std::array<std::array<int, 3>, 16> Palette = {{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

}  // namespace

ColorGrid::ColorGrid(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

QColor ColorGrid::colour_of_code(int code) {
  const auto& rgb = Palette[std::size_t(std::clamp(code, 1, 16) - 1)];
  return QColor(rgb[0], rgb[1], rgb[2]);
}

// The new index is stored before the signal goes out, so a slot reads the new choice. An unchanged
// index returns early, which also ends a loop between mutually connected widgets.
void ColorGrid::setForegroundIndex(int index) {
  index = std::clamp(index, 0, 15);
  if (index == foreground_index_) return;
  foreground_index_ = index;
  update();
  emit foregroundIndexChanged(index);
}

// A step off the grid is dropped here, because the clamp in setForegroundIndex would turn Up from
// cell 3 (3 - 8 = -5) into a jump to cell 0. Right from cell 7 goes on to cell 8, in the next row.
void ColorGrid::move_by(int cells) {
  const int index = foreground_index_ + cells;
  if (index >= 0 && index < 16) setForegroundIndex(index);
}

QRect ColorGrid::cell_rect(int index) const {
  const int column = index % 8;
  const int row = index / 8;
  const int left = column * width() / 8;
  const int top = row * height() / 2;
  // Each right edge is the next cell's left minus one, so rounding leaves no gap or overlap: at
  // width 100, column 0 covers 0..11 and column 1 covers 12..24.
  return QRect(QPoint(left, top), QPoint((column + 1) * width() / 8 - 1, (row + 1) * height() / 2 - 1));
}

void ColorGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int index = 0; index < 16; ++index) {
    QColor colour = colour_of_code(index + 1);
    // Disabled cells are paler: saturation falls to a third and brightness is squeezed into
    // 128..213, so black becomes mid-grey.
    if (!isEnabled()) colour = QColor::fromHsv(colour.hsvHue(), colour.hsvSaturation() / 3, 128 + colour.value() / 3);
    painter.fillRect(cell_rect(index), colour);
  }
  // The chosen cell is outlined, its label "FG" as in the usual colour grids.
  const QRect chosen = cell_rect(foreground_index_).adjusted(1, 1, -1, -1);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(chosen.adjusted(0, 0, -1, -1));
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.drawRect(chosen.adjusted(1, 1, -2, -2));
  const QColor cell = colour_of_code(foreground_index_ + 1);
  painter.setPen(cell.lightness() > 128 ? Qt::black : Qt::white);
  painter.drawText(chosen, Qt::AlignCenter, QStringLiteral("FG"));
}

void ColorGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  for (int index = 0; index < 16; ++index) {
    if (cell_rect(index).contains(event->position().toPoint())) setForegroundIndex(index);
  }
}

void ColorGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: move_by(-1); break;
    case Qt::Key_Right: move_by(1); break;
    case Qt::Key_Up: move_by(-8); break;
    case Qt::Key_Down: move_by(8); break;
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace sonarod::converter
