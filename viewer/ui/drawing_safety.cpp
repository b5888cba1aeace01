#include "viewer/ui/drawing_safety.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace sonarod::viewer {

DrawingSafety::DrawingSafety(Session& session, platform::Dialogs& dialogs, const DrawingHooks& hooks,
                             const BusyMode& busy, QWidget& window)
    : session_(session),
      hooks_(hooks),
      busy_(busy),
      window_(window),
      guard_(session, history_, dialogs, hooks, *this) {
  timer_.setSingleShot(true);
  timer_.setInterval(RecoveryDelayMs);
  connect(&timer_, &QTimer::timeout, this, [this] { guard_.write_recovery_file(); });
}

DrawingSafety::~DrawingSafety() { history_.set_listener({}); }

void DrawingSafety::add_edit_menu(QMenuBar& menu_bar) {
  QMenu* edit = menu_bar.addMenu(tr("編集 (&E)"));
  undo_action_ = edit->addAction(tr("元に戻す (&U)"));
  connect(undo_action_, &QAction::triggered, this, [this] { undo(); });
  undo_action_->setShortcut(QKeySequence::Undo);
  undo_action_->setShortcutContext(Qt::ApplicationShortcut);
  redo_action_ = edit->addAction(tr("やり直し (&R)"));
  connect(redo_action_, &QAction::triggered, this, [this] { redo(); });
  redo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  redo_action_->setShortcutContext(Qt::ApplicationShortcut);
}

void DrawingSafety::listen_to_history() {
  history_.set_listener([this] { drawing_changed(); });
  drawing_changed();
}

void DrawingSafety::drawing_changed() {
  const bool modified = guard_.history_changed();
  // The caption shows the mark only where it has its "[*]".
  if (!modified || window_.windowTitle().contains("[*]")) window_.setWindowModified(modified);
  if (undo_action_) undo_action_->setEnabled(history_.can_undo());
  if (redo_action_) redo_action_->setEnabled(history_.can_redo());
}

void DrawingSafety::undo() {
  if (busy_.busy() || history_.gesture_open()) return;
  show_step_effect(history_.undo());
}

void DrawingSafety::redo() {
  if (busy_.busy() || history_.gesture_open()) return;
  show_step_effect(history_.redo());
}

// The graph follows the history's notice of the step.
void DrawingSafety::show_step_effect(const StepEffect& effect) {
  if (effect.instruments) {
    if (hooks_.midi_off) hooks_.midi_off();
    if (hooks_.set_midi_program) hooks_.set_midi_program();
  }
}

bool DrawingSafety::may_close() {
  if (!closing_without_asking_) return guard_.may_discard();
  // The unsaved drawing stays in its recovery file, complete before the window goes.
  guard_.keep_in_recovery_file();
  return true;
}

void DrawingSafety::close_without_asking() {
  closing_without_asking_ = true;
  window_.close();
  closing_without_asking_ = false;
}

void DrawingSafety::close_unattended() {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != &window_) {
    // The dialog's own event loop ends first; the window closes after it, from the main loop.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    QTimer::singleShot(0, this, [this] { close_unattended(); });
    return;
  }
  close_without_asking();  // a signal asks nothing; unsaved changes stay in the recovery file
}

void DrawingSafety::shut_down() {
  // The reset that follows is no change the history should act on (it would remove the recovery file).
  history_.set_listener({});
  guard_.stop();
  // Every recovery write or removal asked for is done before the window goes: the process may end
  // right after it.
  guard_.finish_recovery_jobs();
}

}  // namespace sonarod::viewer
