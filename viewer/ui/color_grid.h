// The drawing tool's colour grid: 8 × 2 cells in the sixteen default-palette colours, of which the
// left button chooses one, the foreground (0..15).
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace sonarod::viewer {

class ColorGrid : public QWidget {
 public:
  explicit ColorGrid(QWidget* parent);

  int ForegroundIndex() const { return foreground_; }
  void setForegroundIndex(int index);
  QColor ForegroundColor() const;
  QColor cell_colour(int index) const;
  // The cell under a point of the widget, or −1.
  int cell_at(QPoint point) const;
  QRect cell_rect(int index) const;

  // Called after a left press has chosen a cell.
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int foreground_ = 0;
};

}  // namespace sonarod::viewer
