// What the playback benchmarks share: the process's CPU time, and a transport view that draws
// nothing and only remembers the slider and the play line.
#pragma once

#include <unistd.h>

#include <fstream>
#include <iterator>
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
