#include "viewer/ui/position_slider.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace sonarod::viewer {
namespace {

// Room around the handle for what a style draws just outside it (an outline, a focus frame).
constexpr int HandleMargin = 3;

}  // namespace

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  // A repaint of the slider then paints nothing beneath it.
  setAutoFillBackground(true);
}

QRect PositionSlider::handle_rect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

// A new value changes the handle and the groove between its old and new places (a style may fill
// the groove up to the handle); the ticks and the rest of the groove stay as they were. Every other
// change, and a value before the first paint, repaints the whole slider.
void PositionSlider::sliderChange(SliderChange change) {
  if (change != SliderValueChange || painted_handle_.isNull()) {
    QSlider::sliderChange(change);
    return;
  }
  const QRect changed = painted_handle_.united(handle_rect()).adjusted(-HandleMargin, -HandleMargin,
                                                                       HandleMargin, HandleMargin);
  update(changed.intersected(rect()));
}

void PositionSlider::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  painted_handle_ = handle_rect();
}

}  // namespace sonarod::viewer
