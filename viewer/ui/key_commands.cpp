#include "viewer/ui/key_commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "viewer/playback/transport.h"
#include "viewer/ui/analysis_runner.h"
#include "viewer/ui/drawing_tool_window.h"

namespace sonarod::viewer {
namespace {

TransportKey transport_key(int key) {
  switch (key) {
    case Qt::Key_P: return TransportKey::P;
    case Qt::Key_S: return TransportKey::S;
    case Qt::Key_Escape: return TransportKey::Escape;
    case Qt::Key_PageDown: return TransportKey::PageDown;
    case Qt::Key_PageUp: return TransportKey::PageUp;
    case Qt::Key_B: return TransportKey::B;
    case Qt::Key_V: return TransportKey::V;
    default: return TransportKey::Other;
  }
}

}  // namespace

KeyCommands::KeyCommands(QWidget& window, AnalysisRunner& analysis, Transport& transport)
    : window_(window), analysis_(analysis), transport_(transport) {
  qApp->installEventFilter(this);
}

KeyCommands::~KeyCommands() { qApp->removeEventFilter(this); }

// A key travels from the focused control up to its parents; it is taken once, where it starts, and
// passed on unchanged.
bool KeyCommands::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != &window_) return false;
  QWidget* start = window_.focusWidget() != nullptr ? window_.focusWidget() : &window_;
  if (widget != start) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  key_pressed(key->key(), key->modifiers());
  return false;
}

void KeyCommands::key_pressed(int key, Qt::KeyboardModifiers modifiers) {
  if (analysis_.running()) {
    if (key == Qt::Key_Escape) analysis_.cancel();
    return;
  }
  if (drawing_tool_ != nullptr && drawing_tool_->take_key(key)) return;
  if (key == Qt::Key_F1 && show_guide_) {
    show_guide_();
    return;
  }
  transport_.key_down(transport_key(key), modifiers.testFlag(Qt::AltModifier));
}

}  // namespace sonarod::viewer
