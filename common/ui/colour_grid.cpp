/*
 * Draws sixteen colour cells and turns left clicks and arrow keys into a change of the one chosen
 * cell. Mouse, keys and program calls all end in set_foreground_index, which alone writes the
 * index, schedules the repaint and signals the change. Painting and hit testing both work from the
 * widget's current size, so a resize needs no bookkeeping.
 */
#include "common/ui/colour_grid.h"

#include <qdrawutil.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "common/palette.h"

namespace sonarod::common {

ColourGrid::ColourGrid(QWidget* parent) : QWidget(parent) {}

void ColourGrid::set_foreground_index(int index) {
  // Choosing the cell that is already chosen ends here too, so foreground_changed goes out only on
  // a real change.
  if (index < 0 || index >= GridCellCount || index == foreground_index_) return;
  foreground_index_ = index;
  update();
  emit foreground_changed(index);
}

QColor ColourGrid::cell_colour(int index) {
  const PaletteColour c = DefaultGridColours[std::size_t(std::clamp(index, 0, GridCellCount - 1))];
  return QColor(c.red, c.green, c.blue);
}

QRect ColourGrid::cell_rect(int index) const {
  const int column = index % GridColumns;
  const int row = index / GridColumns;
  // Both edges are computed from the whole width, not from a rounded cell width, so neighbours
  // share an edge: at width 100, cell 0 spans 0 to 12 and cell 1 starts at 12 and is 13 wide.
  const int x0 = column * width() / GridColumns;
  const int x1 = (column + 1) * width() / GridColumns;
  const int y0 = row * height() / GridRows;
  const int y1 = (row + 1) * height() / GridRows;
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

int ColourGrid::cell_at(QPoint point) const {
  if (!rect().contains(point)) return -1;
  const int column = std::min(point.x() * GridColumns / std::max(width(), 1), GridColumns - 1);
  const int row = std::min(point.y() * GridRows / std::max(height(), 1), GridRows - 1);
  return row * GridColumns + column;
}

void ColourGrid::set_arrow_keys_allowed(bool allowed) {
  arrow_keys_allowed_ = allowed;
  setFocusPolicy(allowed ? Qt::StrongFocus : Qt::NoFocus);
}

void ColourGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int index = 0; index < GridCellCount; ++index) {
    QColor colour = cell_colour(index);
    // A disabled grid shows its colours faded towards grey.
    if (!isEnabled())
      colour = QColor::fromHsv(colour.hsvHue(), colour.hsvSaturation() / 3, 128 + colour.value() / 3);
    const QRect cell = cell_rect(index).adjusted(1, 1, -1, -1);
    painter.fillRect(cell, colour);
    qDrawShadePanel(&painter, cell, palette(), true, 1);
  }
  // The chosen cell: a black and a white frame, visible on every colour, and its label "FG".
  const QRect chosen = cell_rect(foreground_index_).adjusted(1, 1, -2, -2);
  painter.setPen(Qt::black);
  // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and height,
  // hence the extra pixel taken off `chosen`.
  painter.drawRect(chosen);
  painter.setPen(Qt::white);
  painter.drawRect(chosen.adjusted(1, 1, -1, -1));
  painter.setPen(foreground_colour().lightness() > 128 ? Qt::black : Qt::white);
  painter.drawText(chosen, Qt::AlignCenter, QStringLiteral("FG"));
}

void ColourGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;  // only the foreground can be chosen
  const int cell = cell_at(event->position().toPoint());
  if (cell < 0) return;
  set_foreground_index(cell);
  // Sent after the change, so receivers already find the new cell in foreground_index().
  emit cell_clicked(cell);
}

void ColourGrid::keyPressEvent(QKeyEvent* event) {
  if (arrow_keys_allowed_) {
    switch (event->key()) {
      case Qt::Key_Left:
        move_by(-1);
        return;
      case Qt::Key_Right:
        move_by(1);
        return;
      case Qt::Key_Up:
        move_by(-GridColumns);
        return;
      case Qt::Key_Down:
        move_by(GridColumns);
        return;
      default:
        break;
    }
  }
  // The base class ignores the event, which lets Qt offer the key to the parent widget.
  QWidget::keyPressEvent(event);
}

// A step that would leave the grid does nothing: down from cell 9 would be 17. Left and right run
// on across the row end, from 7 to 8.
void ColourGrid::move_by(int cells) {
  const int index = foreground_index_ + cells;
  if (index >= 0 && index < GridCellCount) set_foreground_index(index);
}

}  // namespace sonarod::common
