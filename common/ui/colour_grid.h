// The colour grid of both programs: the sixteen drawing colours in 8 × 2 cells (top row codes
// 1..8, bottom row codes 9..16, so colour code = cell + 1) with one chosen cell, the foreground.
// The user chooses it with the left mouse button and, where the window allows it, with the arrow
// keys.
#pragma once

#include <QColor>
#include <QWidget>

namespace sonarod::common {

class ColourGrid : public QWidget {
  Q_OBJECT

 public:
  explicit ColourGrid(QWidget* parent = nullptr);

  // The chosen cell, 0..15; cell 0 until another is chosen.
  int foreground_index() const { return foreground_index_; }
  // Chooses cell `index`; an index outside 0..15 is ignored.
  void set_foreground_index(int index);
  QColor foreground_colour() const { return cell_colour(foreground_index_); }

  // The colour of cell `index` (0..15).
  static QColor cell_colour(int index);
  // The cell's place in the widget; the cells fill it without gaps.
  QRect cell_rect(int index) const;
  // The cell under `point` (widget coordinates), or −1 outside the grid.
  int cell_at(QPoint point) const;

  // With `allowed`, the grid takes the keyboard focus and the arrow keys move the foreground by
  // one cell (left, right) or one row (up, down). Off at first: keys then go on to the window.
  void set_arrow_keys_allowed(bool allowed);

  QSize sizeHint() const override { return {8 * 16, 2 * 16}; }

 signals:
  // The left button has chosen cell `index`, also when it was the foreground already.
  void cell_clicked(int index);
  // The foreground is now cell `index`, chosen by the mouse, a key or the program.
  void foreground_changed(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void move_by(int cells);

  int foreground_index_ = 0;
  bool arrow_keys_allowed_ = false;
};

}  // namespace sonarod::common
