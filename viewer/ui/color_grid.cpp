/*
 * Shows the palette as two rows of eight cells and lets a left click choose the foreground colour.
 * A press is turned into a cell index, stored if it differs, and reported through OnClick; the
 * stored index decides which cell is framed and what ForegroundColor() returns. Indices run left
 * to right, then down.
 */
#include "viewer/ui/color_grid.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "viewer/editing/draw_palette.h"

namespace sonarod::viewer {
namespace {

constexpr int GridColumns = 8;
constexpr int GridRows = 2;

}  // namespace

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

QColor ColorGrid::ForegroundColor() const { return cell_colour(foreground_); }

QRect ColorGrid::cell_rect(int index) const {
  const int column = index % GridColumns;
  const int row = index / GridColumns;
  // Both edges come from the same formula, so neighbours meet without gaps when the width is no
  // multiple of eight: at width 100, column 1 spans 12 to 25 and column 7 ends at 100.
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
  // With a one-pixel pen drawRect reaches one pixel past the rectangle's width and height, hence
  // the -2 above.
  painter.drawRect(chosen);
  painter.setPen(Qt::white);
  painter.drawRect(chosen.adjusted(1, 1, -1, -1));
}

void ColorGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;  // only the foreground can be chosen
  const int cell = cell_at(event->position().toPoint());
  if (cell < 0) return;
  setForegroundIndex(cell);
  // Runs even when the pressed cell was already the chosen one.
  if (OnClick) OnClick();
}

}  // namespace sonarod::viewer
