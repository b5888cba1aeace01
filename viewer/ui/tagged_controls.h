// Controls that carry a small integer, `Tag`, as the window's logic uses it: the skip buttons hold
// their step in ms, the track bars hold −1 while the program itself sets their positions, the
// step menu holds which skip button it was opened for.
#pragma once

#include <QMenu>
#include <QPushButton>
#include <QSlider>

namespace sonarod::viewer {

class TaggedButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  int Tag = 0;
};

class TaggedSlider : public QSlider {
 public:
  explicit TaggedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}
  int Tag = 0;
};

class TaggedMenu : public QMenu {
 public:
  using QMenu::QMenu;
  int Tag = 0;
};

}  // namespace sonarod::viewer
