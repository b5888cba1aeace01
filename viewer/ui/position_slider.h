// The position slider under the graph: a QSlider that, when its value changes, repaints only the
// strip from where its handle was painted to where it is now, and paints its own background.
//
// While a file plays the program moves it a step at a time (200 steps over the recording); a plain
// slider repaints itself whole at every step, and the graph view and the control band beneath it
// with it, though only the handle and the groove it passed over changed.
#pragma once

#include <QRect>
#include <QSlider>

namespace sonarod::viewer {

class PositionSlider final : public QSlider {
 public:
  explicit PositionSlider(QWidget* parent);

  // Where the handle is now, in the slider's coordinates.
  QRect handle_rect() const;

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect painted_handle_;  // where the last paint drew the handle; null: not painted yet
};

}  // namespace sonarod::viewer
