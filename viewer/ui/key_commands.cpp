#include "viewer/ui/key_commands.h"

#include <QAbstractSpinBox>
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
    case Qt::Key_P: return TransportKey::Play;
    case Qt::Key_S: return TransportKey::Stop;
    case Qt::Key_Escape: return TransportKey::Pause;
    case Qt::Key_PageDown: return TransportKey::StepForward;
    case Qt::Key_PageUp: return TransportKey::StepBack;
    case Qt::Key_B: return TransportKey::SecondStepBack;
    case Qt::Key_V: return TransportKey::JumpToLine;
    case Qt::Key_Space: return TransportKey::PlayOrPause;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TransportKey::PlayFromPage;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return TransportKey::Slower;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return TransportKey::Faster;
    case Qt::Key_Backslash:
    case Qt::Key_yen: return TransportKey::NormalSpeed;
    case Qt::Key_Minus: return TransportKey::PitchDown;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return TransportKey::PitchUp;
    case Qt::Key_0: return TransportKey::NormalPitch;
    case Qt::Key_A: return TransportKey::LoopStart;
    case Qt::Key_L: return TransportKey::LoopEnd;
    case Qt::Key_X: return TransportKey::LoopClear;
    default: return TransportKey::Other;
  }
}

// The keys of the transport's buttons (and V) work whatever Shift, Ctrl and Alt say; the play,
// speed, pitch and loop keys leave Ctrl and Alt combinations to the menus.
bool takes_ctrl_and_alt(TransportKey key) {
  switch (key) {
    case TransportKey::Play:
    case TransportKey::Stop:
    case TransportKey::Pause:
    case TransportKey::StepForward:
    case TransportKey::StepBack:
    case TransportKey::SecondStepBack:
    case TransportKey::JumpToLine:
    case TransportKey::Other: return true;
    default: return false;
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
  // A number typed into the speed or pitch box is the box's own.
  if (qobject_cast<QAbstractSpinBox*>(start) != nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  key_pressed(key->key(), key->modifiers());
  // Space plays and pauses; a focused button must not also take it as a click.
  return key->key() == Qt::Key_Space;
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
  const bool shift = modifiers.testFlag(Qt::ShiftModifier) || key == Qt::Key_BraceLeft || key == Qt::Key_BraceRight;
  TransportKey command = transport_key(key);
  if (!takes_ctrl_and_alt(command) && (modifiers & (Qt::ControlModifier | Qt::AltModifier))) command = TransportKey::Other;
  transport_.key_down(command, modifiers.testFlag(Qt::AltModifier), shift);
}

}  // namespace sonarod::viewer
