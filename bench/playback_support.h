// What the playback benchmarks share: the process's CPU time, and a transport view that draws
// nothing and only remembers the slider and the play line.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "viewer/playback/transport.h"

namespace bench_support {

// CPU seconds (user + system) this process has used so far, from /proc/self/stat.
inline double process_cpu_seconds() {
  std::ifstream stat("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// CPU seconds (user + system) of each thread of this process so far, by "name (id)".
inline std::map<std::string, double> thread_cpu_seconds() {
  std::map<std::string, double> threads;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream stat(task.path() / "stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    const std::string name = text.substr(open + 1, close - open - 1) + " (" + task.path().filename().string() + ")";
    threads[name] = double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
  }
  return threads;
}

// Prints each thread's share of one core over `seconds`, from the two readings, largest first.
inline void print_thread_shares(const std::map<std::string, double>& before, const std::map<std::string, double>& after,
                                double seconds) {
  std::multimap<double, std::string, std::greater<>> shares;
  for (const auto& [name, used] : after) {
    const auto was = before.find(name);
    const double share = 100.0 * (used - (was != before.end() ? was->second : 0.0)) / seconds;
    if (share > 0) shares.emplace(share, name);
  }
  for (const auto& [share, name] : shares) std::printf("  thread %s: %.1f %% of one core\n", name.c_str(), share);
}

struct QuietView final : sonarod::viewer::TransportView {
  void display(const sonarod::viewer::TransportModel& model, unsigned parts) override {
    if (parts & sonarod::viewer::TransportSlider) slider = model.slider_position();
    if (parts & sonarod::viewer::TransportTime) last_time_text = model.time_text();
  }
  void write_line(int frame) override { line = frame; }
  int play_line_frame() const override { return line; }
  bool left_button_down() const override { return false; }
  void focus_time_label() override {}
  void focus_pause_button() override {}
  int slider = 0;
  int line = -1;
  std::string last_time_text;
};

}  // namespace bench_support
