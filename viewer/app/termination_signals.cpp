/*
 * Carries signals from the handler to the event loop through a pipe that never blocks. The handler
 * knows the pipe only by write_end, so the constructor sets it before installing the handlers, and
 * the destructor puts the old handlers back before clearing it.
 */
#include "viewer/app/termination_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace sonarod::viewer {
namespace {

constexpr int CaughtSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, for the handler (which can reach no object).
volatile std::sig_atomic_t write_end = -1;

extern "C" void write_signal_number(int signal_number) {
  // The handler may interrupt code that is about to look at errno, which write can change.
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  // Non-blocking: should the pipe ever be full, the requests already in it are enough.
  [[maybe_unused]] const ssize_t written = ::write(write_end, &byte, 1);
  errno = saved_errno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  write_end = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::read_pipe);

  struct sigaction action {};
  action.sa_handler = &write_signal_number;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigset_t caught;
  sigemptyset(&caught);
  for (int i = 0; i < 3; ++i) {
    ::sigaction(CaughtSignals[i], &action, &previous_[i]);
    sigaddset(&caught, CaughtSignals[i]);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

TerminationSignals::~TerminationSignals() {
  // A failed pipe2 left both ends at -1 and no handler installed, so nothing is undone.
  if (pipe_[0] < 0) return;
  for (int i = 0; i < 3; ++i) ::sigaction(CaughtSignals[i], &previous_[i], nullptr);
  write_end = -1;
  // The notifier goes before the descriptor it watches is closed.
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TerminationSignals::read_pipe() {
  unsigned char bytes[16];
  ssize_t got;
  // Reading stops with an error once the pipe is empty.
  while ((got = ::read(pipe_[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < got; ++i) emit received(bytes[i]);
  }
}

}  // namespace sonarod::viewer
