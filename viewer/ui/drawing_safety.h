// The drawing's safety in the main window: the undo history of the drawing and its Edit items
// (元に戻す, やり直し: Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y), the caption's unsaved-changes mark, the recovery
// file's timer, and the closes that ask and that do not. What it decides is the DrawingGuard's
// (Qt-free); this class holds the QTimer and the window's caption and items.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include "platform/files/dialogs.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/drawing_guard.h"
#include "viewer/editing/drawing_history.h"
#include "viewer/opening/busy_mode.h"
#include "viewer/session/session.h"

class QAction;
class QMenuBar;
class QWidget;

namespace sonarod::viewer {

class DrawingSafety : public QObject, private RecoveryTimer {
  Q_DECLARE_TR_FUNCTIONS(MainWindow)

 public:
  // `hooks` are the window's drawing hooks (kept by reference); `window` shows the caption's mark.
  DrawingSafety(Session& session, platform::Dialogs& dialogs, const DrawingHooks& hooks, const BusyMode& busy,
                QWidget& window);
  ~DrawingSafety() override;

  DrawingHistory& history() { return history_; }
  DrawingGuard& guard() { return guard_; }
  const QTimer& recovery_timer() const { return timer_; }

  // Adds the Edit menu: 元に戻す (Ctrl+Z) and やり直し (Ctrl+Shift+Z, Ctrl+Y), application-wide so
  // that the keys work in the drawing-tool window too, enabled while there is a step to take.
  void add_edit_menu(QMenuBar& menu_bar);
  QAction* undo_action() const { return undo_action_; }
  QAction* redo_action() const { return redo_action_; }
  // From now on every change of the history updates the caption, the Edit items and the recovery
  // file (drawing_changed); once now.
  void listen_to_history();

  // Takes back (does again) the last change of the drawing; the programs are sent anew (the graph
  // follows the history's notice). Nothing while busy or while a mouse button is held on the graph (the rest
  // of that gesture would be no step).
  void undo();
  void redo();

  // After every change of the history: the caption's mark, the Edit items, the recovery file.
  void drawing_changed();

  // Whether the window may close now: after the unsaved-changes question, or, while closing
  // without asking, with the unsaved drawing written into its recovery file first.
  bool may_close();
  // Closes the window as closing it would, but without asking: unsaved changes stay in the
  // recovery file, which is written at once (for a signal that ends the program).
  void close_without_asking();
  // The same after ending an open modal dialog as cancelled (the window closes from the main
  // loop once the dialog's own loop has ended): for a termination signal.
  void close_unattended();
  // The window closes: the reset that follows is no change to act on, and the timer stops.
  void shut_down();

 private:
  void start() override { timer_.start(); }
  void stop() override { timer_.stop(); }
  bool active() const override { return timer_.isActive(); }
  void show_step_effect(const StepEffect& effect);

  Session& session_;
  const DrawingHooks& hooks_;
  const BusyMode& busy_;
  QWidget& window_;
  DrawingHistory history_{session_};
  QTimer timer_;
  DrawingGuard guard_;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  bool closing_without_asking_ = false;
};

}  // namespace sonarod::viewer
