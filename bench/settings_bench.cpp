// Start-up cost of the settings file: reading SonaroD.ini as it normally is, and a hand-edited
// one with a 60 MB line (which before the size cap took over a second and hundreds of megabytes
// at every start).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "viewer/settings/ini_file.h"
#include "viewer/settings/settings_file.h"

namespace {

using namespace sonarod::viewer;

std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = "/tmp/settings-bench-" + std::to_string(::getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void read_file(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const ViewerSettings s = read_settings(IniFile(path), ViewerSettings{});
    benchmark::DoNotOptimize(s.window_width_px);
  }
  ::unlink(path.c_str());
}

void BM_ReadUsualSettings(benchmark::State& state) {
  IniFile file("unused", "");
  write_settings(file, ViewerSettings{});
  read_file(state, write_file("usual.ini", file.text()));
}
BENCHMARK(BM_ReadUsualSettings)->Unit(benchmark::kMicrosecond);

void BM_ReadSettingsWith60MBLine(benchmark::State& state) {
  IniFile file("unused", "");
  write_settings(file, ViewerSettings{});
  read_file(state, write_file("huge.ini", "[Dir]\nDefaultDir=" + std::string(60 << 20, 'x') + "\n" + file.text()));
}
BENCHMARK(BM_ReadSettingsWith60MBLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
