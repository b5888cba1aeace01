// The yardstick of the stretching benchmarks: the Rubber Band command-line tool stretching a
// recording to 1/speed of its duration with one engine, run as a child process.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace bench_support {

// CPU seconds (user + system) the tool used; negative when it cannot be run.
inline double rubberband_cpu_seconds(const std::string& wav, double speed, bool finer) {
  const std::string out = wav + ".stretched.wav";
  const std::string ratio = std::to_string(1.0 / speed);
  const pid_t child = fork();
  if (child == 0) {
    execlp("rubberband", "rubberband", "-q", finer ? "-3" : "-2", "-t", ratio.c_str(), wav.c_str(), out.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  std::remove(out.c_str());
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

}  // namespace bench_support
