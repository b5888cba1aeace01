/*
 * Starts a program with fork and execve, collects its output through two pipes until both close or
 * the deadline passes, then reaps it and records how it ended. The pipes are read together through
 * poll, because a child blocked on one full pipe would never finish while the parent waited on the
 * other. When the pipes or the fork fail, the early return leaves exit_status at -1 and signal at
 * 0.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace test_support {

ProgramRun run_program(const std::string& path, const std::vector<std::string>& arguments,
                       const ProgramOptions& options) {
  ProgramRun run;
  // Everything the child needs is made before fork: between fork and exec only system calls.
  std::vector<std::string> argument_texts{path};
  argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into argument_texts, which is complete by now: adding a string later could
  // reallocate it and leave them dangling.
  for (std::string& text : argument_texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment_texts;
  // An entry of the options replaces ours of the same name (the first of two would win).
  const auto set_by_options = [&options](const std::string& entry) {
    // The name keeps its '=', so an option "PATH=/x" replaces "PATH=/bin" but not "PATHS=1".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& own : options.environment) {
      if (own.starts_with(name)) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!set_by_options(*entry)) environment_texts.emplace_back(*entry);
  }
  environment_texts.insert(environment_texts.end(), options.environment.begin(), options.environment.end());
  std::vector<char*> envp;
  for (std::string& text : environment_texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  sigset_t termination;
  sigemptyset(&termination);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&termination, signal_number);

  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) return run;
  // The child is born with the termination signals blocked, so a signal sent right after fork
  // waits for the program (pending signals survive exec) instead of ending the child before it.
  sigset_t parent_mask;
  ::pthread_sigmask(SIG_BLOCK, &termination, &parent_mask);
  const pid_t child = ::fork();
  // The parent gets its own mask back even when fork failed and child is -1.
  if (child != 0) ::pthread_sigmask(SIG_SETMASK, &parent_mask, nullptr);
  if (child == 0) {
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    if (options.file_size_limit_bytes >= 0) {
      const rlimit limit{rlim_t(options.file_size_limit_bytes), rlim_t(options.file_size_limit_bytes)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, options.block_termination_signals ? &termination : &none, nullptr);
    ::execve(path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (child < 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return run;
  }
  if (options.after_start) options.after_start(child);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    // Worked out anew each round, so neither steady output nor an interrupted poll extends the
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.hung = true;
      ::kill(child, SIGKILL);
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // poll skips a negative fd, which marks a finished pipe. A hang-up may come without POLLIN,
      // so any event leads to a read, and a read of 0 bytes ends that pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, std::size_t(got));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  // Only a timeout leaves ends open here.
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A status of 127 can also mean that execve failed in the child.
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace test_support
