// The wall time of whole processes: runs a command N times (fork and exec, its output thrown away)
// and prints the median, the quartiles and the extremes in milliseconds, and the median CPU time
// (user and system, of the process and its threads), which other processes on the machine change
// less than the wall time.
//
//   start_up_time [--runs N] [--remove PATH]... [--close-at-once] -- PROGRAM [ARGUMENT]...
//
// --close-at-once sends SIGTERM as the program starts, blocked until the program takes it: the
// viewer's window then closes at its first turn of the event loop, once it is up, so the time is
// that of the window's start (and its close).
// --remove PATH deletes PATH before each run, outside the timed part (a cache the command writes,
// so that every run is a first one). A run that does not exit with status 0 stops the measurement.
// bench/start_up_times runs it on the viewer's command lines.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: start_up_time [--runs N] [--remove PATH]... [--close-at-once] -- PROGRAM [ARGUMENT]...\n");
  return 2;
}

struct Times {
  double wall_ms = -1;  // negative when the run failed
  double cpu_ms = 0;
};

double milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

Times run_once(const std::vector<char*>& command, bool close_at_once) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    if (close_at_once) {
      sigset_t termination;
      sigemptyset(&termination);
      sigaddset(&termination, SIGTERM);
      ::sigprocmask(SIG_BLOCK, &termination, nullptr);
      ::raise(SIGTERM);  // pending until the program unblocks it
    }
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(command[0], command.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return {};
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

double quantile(const std::vector<double>& sorted, double q) {
  const double place = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (place - static_cast<double>(below));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  bool close_at_once = false;
  std::vector<std::string> removed;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--") {
      ++i;
      break;
    }
    if (option == "--close-at-once") {
      close_at_once = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    if (option == "--runs") {
      runs = std::atoi(argv[++i]);
    } else if (option == "--remove") {
      removed.emplace_back(argv[++i]);
    } else {
      return usage();
    }
  }
  if (i >= argc || runs < 1) return usage();
  std::vector<char*> command(argv + i, argv + argc);
  command.push_back(nullptr);

  std::vector<double> times;
  std::vector<double> cpu_times;
  for (int run = 0; run < runs; ++run) {
    for (const std::string& path : removed) ::unlink(path.c_str());
    const Times measured = run_once(command, close_at_once);
    if (measured.wall_ms < 0) {
      std::fprintf(stderr, "start_up_time: run %d of %s failed\n", run + 1, command[0]);
      return 1;
    }
    times.push_back(measured.wall_ms);
    cpu_times.push_back(measured.cpu_ms);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpu_times.begin(), cpu_times.end());
  std::printf("median %.1f ms  quartiles %.1f..%.1f ms  range %.1f..%.1f ms  CPU median %.1f ms  (%d runs)\n",
              quantile(times, 0.5), quantile(times, 0.25), quantile(times, 0.75), times.front(), times.back(),
              quantile(cpu_times, 0.5), runs);
  return 0;
}
