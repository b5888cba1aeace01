// Runs one of our programs as a child process, as a user or a session would start it, with the
// limits and signals a hostile environment sets, and collects what it prints.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct ProgramOptions {
  std::vector<std::string> environment;   // "NAME=VALUE" entries added to ours, replacing ours of that name
  long file_size_limit_bytes = -1;        // RLIMIT_FSIZE (ulimit -f) when not −1
  bool block_termination_signals = false;  // SIGTERM, SIGINT, SIGHUP blocked when it starts
  int timeout_seconds = 60;                // then it is killed and the run counts as hung
  std::function<void(pid_t)> after_start;  // called once the child runs
};

struct ProgramRun {
  bool hung = false;     // killed after the timeout
  int exit_status = -1;  // when it exited
  int signal = 0;        // the signal that ended it, or 0
  std::string out;       // standard output
  std::string err;       // standard error
};

ProgramRun run_program(const std::string& path, const std::vector<std::string>& arguments,
                       const ProgramOptions& options = {});

}  // namespace test_support
