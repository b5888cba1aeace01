// SIGTERM, SIGINT and SIGHUP as a request to close the viewer.
//
// Killed by a signal (logout, `kill`, Ctrl+C in the terminal), the viewer used to end at once and
// leave SonaroD.tmp behind, which only a normal close deletes. This bridge turns the signal into
// a Qt signal on the event loop, so the window can close as a normal close would.
//
// A signal handler may do almost nothing: ours writes the signal's number into a pipe (the
// self-pipe way); a QSocketNotifier on the other end emits received() from the event loop, where
// everything is allowed. No Qt call happens inside the handler.
#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace sonarod::viewer {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Catches the three signals for the life of the object, and unblocks them (a signal blocked by
  // the process that started us would otherwise never arrive). One object at a time per process.
  explicit TerminationSignals(QObject* parent = nullptr);
  // Gives the signals back to the handlers they had before.
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 signals:
  // A termination signal arrived (its number), delivered on the event loop.
  void received(int signal_number);

 private:
  void read_pipe();

  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[3] = {};
};

}  // namespace sonarod::viewer
