// Where the main window lies on the screen: the screen's height (which the start row height
// follows) and available area (which a stored place is fitted to), the place and width the
// settings file gives at start, and the place the window returns to from maximised or full
// screen, which "設定を保存 (&S)" stores. Widths are outer widths (the frame included).
#pragma once

#include <optional>

#include "viewer/settings/settings_file.h"
#include "viewer/ui/settings_binder.h"

class QWidget;

namespace sonarod::viewer {

class WindowPlacement {
 public:
  // `screen_height_px` 0 and no `screen_area`: those of the primary screen, asked when needed.
  WindowPlacement(int screen_height_px, std::optional<ScreenArea> screen_area)
      : screen_height_px_(screen_height_px), screen_area_(screen_area) {}

  int screen_height_px();
  ScreenArea screen_area();

  // The place of the settings read at start, applied by apply_start.
  void set_start(const ViewerSettings& settings);
  // Sizes and moves `window` to the start place, lays it out (`layout`), remembers the normal
  // place, then maximises it when the settings say so.
  template <typename Layout>
  void apply_start(QWidget& window, Layout layout) {
    place_at_start(window);
    layout();
    remember(window);
    maximise_at_start(window);
  }

  // After a move or resize: the place, when the window is neither maximised, full screen nor
  // minimised.
  void remember(const QWidget& window);
  // The place to store: the normal place (remembered now) and whether the window is maximised.
  WindowPlace place_to_store(const QWidget& window);

 private:
  void place_at_start(QWidget& window) const;
  void maximise_at_start(QWidget& window) const;

  int screen_height_px_;
  std::optional<ScreenArea> screen_area_;
  WindowPlace start_;
  WindowPlace normal_;
};

}  // namespace sonarod::viewer
