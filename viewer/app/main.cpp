// SonaroD: the viewer's entry point.
//   SonaroD               the window
//   SonaroD FILE          the window, opening the recording FILE as "開く (&O)" would
//   SonaroD --analyze FILE...   no window: analyse and write the caches
//   SonaroD --draft FILE        no window: draft the melody into a drawing file
#include <memory>
#include <QApplication>
#include <QTimer>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "viewer/app/analyze_command.h"
#include "viewer/app/application_name.h"
#include "viewer/app/draft_command.h"
#include "viewer/app/termination_signals.h"
#include "viewer/ui/main_window.h"

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) a write then fails as on a full disk, with the same message
  // and the old file kept, instead of the process being killed without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == "--analyze") {
    return sonarod::viewer::run_analyze_command({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (!arguments.empty() && arguments[0] == "--draft") {
    return sonarod::viewer::run_draft_command({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].starts_with("-"))) {
    std::cerr << "usage: SonaroD [FILE]\n       SonaroD --analyze [--threads N] FILE...\n"
                 "       SonaroD --draft [--colour K] [-o OUT.sdw] [--force] [--] FILE\n";
    return 2;
  }

  QApplication application(argc, argv);
  sonarod::viewer::name_application();
  sonarod::viewer::TerminationSignals termination;
  const auto session = std::make_unique<sonarod::viewer::Session>();
  sonarod::viewer::MainWindow window(*session);
  // SIGTERM, SIGINT, SIGHUP: the window closes as on its close box, without asking.
  QObject::connect(&termination, &sonarod::viewer::TerminationSignals::received, &window,
                   [&window] { window.close_unattended(); });
  window.show();
  if (arguments.size() == 1) {
    // After the window is on the screen, so that the analysis progress can be seen.
    QTimer::singleShot(0, &window, [&window, path = arguments[0]] { window.open_file(path); });
  }
  return application.exec();
}
