// Opening a recording dropped on a window: a drag that carries one local file is accepted, and
// dropping it opens that file, as the open dialog would.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace sonarod::viewer {

class FileDrop : public QObject {
 public:
  // Watches `window` (which it lets accept drops). `accepting` tells whether the window takes a
  // file now (not while one is being opened); `open` opens the dropped file, after the drop has
  // ended.
  FileDrop(QWidget& window, std::function<bool()> accepting, std::function<void(const std::string&)> open);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> accepting_;
  std::function<void(const std::string&)> open_;
};

}  // namespace sonarod::viewer
