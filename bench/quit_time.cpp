// How long the viewer's process stays after its window has closed. Each run forks a child that
// builds the program's window as main() does (the settings file, the sound server's output, the
// embedded synthesiser), opens a generated recording with drawn notes, plays it for a second,
// changes the speed and the drawing, and closes the window as a termination signal does (asking
// nothing, the drawing kept in its recovery file); the child notes the steady clock
// (CLOCK_MONOTONIC, the same in both processes) as the close ends and then leaves main() as the
// program does. The parent takes the time of the child's exit. Prints every run and the median.
//   QT_QPA_PLATFORM=offscreen build/bench/quit_time [runs] [--teardown]
// --teardown leaves main() through every destructor instead (how the program ended before).
// With a sound server (PULSE_SERVER) the stream and its thread are there to be ended; without one
// the player runs on its silent clock. Nothing may be lost to the quick exit: each run checks
// that SonaroD.ini holds the speed and that the recovery file is complete.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/program_folder.h"
#include "tools/wav_image.h"
#include "viewer/app/process_exit.h"
#include "viewer/editing/drawing_history.h"
#include "viewer/session/session.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/settings_binder.h"
#include "viewer/ui/transport_bar.h"

namespace {

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string make_recording(const std::string& folder) {
  const std::string path = folder + "/quit_time.wav";
  std::vector<std::int16_t> samples(std::size_t(44100) * 2 * 4);
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    const auto v = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 330.0 * double(i) / 44100.0));
    samples[2 * i] = samples[2 * i + 1] = v;
  }
  sonarod::tools::write_bytes(path, sonarod::tools::make_wav_image(samples, 44100, 2));
  return path;
}

// The child: the window as main() makes it, closed after a second of playing. Writes the time
// the close ended into `pipe_out`, then returns from its main as the program does.
int run_child(int argc, char** argv, const std::string& folder, const std::string& wav, int pipe_out, bool teardown) {
  sonarod::platform::set_program_folder(folder);
  QApplication application(argc, argv);
  sonarod::viewer::SettingsBinder settings((std::filesystem::path(folder) / "SonaroD.ini").string());
  const auto session = std::make_unique<sonarod::viewer::Session>();
  sonarod::viewer::MainWindowEnvironment environment;
  environment.settings = &settings;
  sonarod::viewer::MainWindow window(*session, std::move(environment));
  window.show();
  window.open_file(wav);
  for (int f = 0; f + 10 < session->recording.frame_count; f += 25) {
    for (int k = 0; k < 10; ++k) session->drawing[f + k][40] = 1;
  }
  // A speed of its own, so that closing writes the playback settings.
  window.transport().set_rate(90, 0);
  QTimer::singleShot(0, &window, [&] { window.transport_bar().play_button()->click(); });
  QTimer::singleShot(1000, &window, [&] {
    window.history().apply_as_one_step("mark", [&] { session->drawing[30][50] = 2; });
    const std::int64_t asked = now_ns();
    window.close_unattended();
    const std::int64_t closed = now_ns();
    const std::int64_t times[2] = {asked, closed};
    (void)!::write(pipe_out, times, sizeof times);
  });
  const int status = application.exec();
  if (!teardown && window.closed()) sonarod::viewer::end_process_after_close(status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool teardown = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--teardown") {
      teardown = true;
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  const std::string folder = std::filesystem::temp_directory_path() / ("sonarod_quit_time_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string wav = make_recording(folder);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    std::filesystem::remove(std::filesystem::path(folder) / "SonaroD.ini");
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return 1;
    std::fflush(stdout);  // what is printed so far is not printed again by the child
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_ends[0]);
      std::exit(run_child(argc, argv, folder, wav, pipe_ends[1], teardown));
    }
    ::close(pipe_ends[1]);
    std::int64_t times_told[2] = {0, 0};  // the close asked for, the close over
    const bool told = ::read(pipe_ends[0], times_told, sizeof times_told) == sizeof times_told;
    const std::int64_t closed = times_told[1];
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::int64_t exited = now_ns();
    ::close(pipe_ends[0]);
    if (!told || !WIFEXITED(status)) {
      std::fprintf(stderr, "run %d: the child did not close its window and exit\n", run + 1);
      return 1;
    }
    std::ifstream ini(std::filesystem::path(folder) / "SonaroD.ini");
    const std::string settings((std::istreambuf_iterator<char>(ini)), {});
    if (settings.find("Speed=90") == std::string::npos) {
      std::fprintf(stderr, "run %d: the speed was not kept in SonaroD.ini\n", run + 1);
      return 1;
    }
    const std::filesystem::path recovery = std::filesystem::path(folder) / "quit_time.sdw.recovery";
    std::ifstream recovered(recovery, std::ios::binary);
    const std::string recovery_bytes((std::istreambuf_iterator<char>(recovered)), {});
    if (recovery_bytes.rfind("SDWRECOV", 0) != 0 || recovery_bytes.size() < 40 + 64) {
      std::fprintf(stderr, "run %d: the recovery file is missing or incomplete\n", run + 1);
      return 1;
    }
    std::filesystem::remove(recovery);  // else the next opening would offer it
    times.push_back(double(exited - closed) / 1e6);
    std::printf("run %d: closing took %.1f ms, exit %.1f ms after the window closed\n", run + 1,
                double(closed - times_told[0]) / 1e6, times.back());
  }
  std::sort(times.begin(), times.end());
  std::printf("%s: median %.1f ms, worst %.1f ms over %d runs\n", teardown ? "through the destructors" : "quick exit",
              times[times.size() / 2], times.back(), runs);
  std::filesystem::remove_all(folder);
  return 0;
}
