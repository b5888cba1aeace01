#include "viewer/ui/file_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace sonarod::viewer {
namespace {

// The one local file a drag carries, or empty.
QString dropped_file(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

FileDrop::FileDrop(QWidget& window, std::function<bool()> accepting,
                   std::function<void(const std::string&)> open)
    : QObject(&window), accepting_(std::move(accepting)), open_(std::move(open)) {
  window.setAcceptDrops(true);
  window.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (accepting_() && !dropped_file(drag->mimeData()).isEmpty()) {
        drag->acceptProposedAction();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = dropped_file(drop->mimeData());
      if (!accepting_() || path.isEmpty()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      // The opening runs the analysis with its own event loop: not inside the drop, whose source
      // waits for it to end.
      QTimer::singleShot(0, this, [this, file = path.toStdString()] { open_(file); });
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace sonarod::viewer
