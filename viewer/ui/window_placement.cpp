/*
 * Keeps the window's place between runs and answers for the screen's size. The start place comes
 * from the settings, while the normal place follows the window through remember and is what gets
 * stored. Widths are kept with the frame included, so WindowFrameWidth is taken off before
 * resizing and added again when reading.
 */
#include "viewer/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "viewer/render/view_geometry.h"

namespace sonarod::viewer {

int WindowPlacement::screen_height_px() {
  // Asked once and then kept, including the fallback of 768 when there is no screen.
  if (screen_height_px_ <= 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    screen_height_px_ = screen ? screen->geometry().height() : 768;
  }
  return screen_height_px_;
}

ScreenArea WindowPlacement::screen_area() {
  if (!screen_area_) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    screen_area_ = ScreenArea{area.x(), area.y(), area.width(), area.height()};
  }
  return *screen_area_;
}

void WindowPlacement::set_start(const ViewerSettings& settings) {
  start_ = WindowPlace{settings.window_width_px, settings.left_px, settings.top_px, settings.maximized};
}

void WindowPlacement::place_at_start(QWidget& window) const {
  window.resize(start_.width_px - WindowFrameWidth, window.height());
  window.move(start_.left_px, start_.top_px);
}

void WindowPlacement::maximise_at_start(QWidget& window) const {
  if (start_.maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

// Other window states leave the last normal place untouched, so this has to run while the window
// is still normal for a later maximised one to have a place to return to.
void WindowPlacement::remember(const QWidget& window) {
  if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  normal_.width_px = window.width() + WindowFrameWidth;
  normal_.left_px = window.x();
  normal_.top_px = window.y();
}

WindowPlace WindowPlacement::place_to_store(const QWidget& window) {
  // A maximised window stores the place and size it returns to.
  remember(window);
  WindowPlace place = normal_;
  place.maximized = window.isMaximized();
  return place;
}

}  // namespace sonarod::viewer
