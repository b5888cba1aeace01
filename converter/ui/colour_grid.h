// A grid of the sixteen colours of the drawing (8 × 2 cells, colour code = cell + 1), with one
// chosen cell, the foreground selection, which the user picks with a click or the arrow keys.
#pragma once

#include <QWidget>

namespace sonarod::converter {

class ColorGrid : public QWidget {
  Q_OBJECT

 public:
  explicit ColorGrid(QWidget* parent = nullptr);

  int ForegroundIndex() const { return foreground_index_; }  // chosen cell 0..15
  void setForegroundIndex(int index);
  QSize sizeHint() const override { return {8 * 16, 2 * 16}; }

  // Red, green, blue of colour code `code` (1..16).
  static QColor colour_of_code(int code);

 signals:
  void foregroundIndexChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRect cell_rect(int index) const;
  void move_by(int cells);
  int foreground_index_ = 0;
};

}  // namespace sonarod::converter
