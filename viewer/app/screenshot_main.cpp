// SonaroD-screenshot [--lang ja|en] OUTPUT.png [FILE.wav]: starts the viewer's window in the
// language (Japanese when not given), opens FILE (when given), lets the window settle and saves a
// picture of it, menu bar included. scripts/screenshot runs it under Xvfb for the README's picture.
#include <memory>
#include <QApplication>
#include <QPixmap>
#include <iostream>
#include <string>
#include <vector>

#include "platform/qt/language.h"
#include "viewer/ui/main_window.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto language = sonarod::platform::take_language_option(arguments, error);
  if (!error.empty() || arguments.empty() || arguments.size() > 2) {
    std::cerr << "usage: SonaroD-screenshot [--lang ja|en] OUTPUT.png [FILE.wav]\n";
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("SonaroD");
  QApplication::setApplicationDisplayName("SonaroD");
  const sonarod::platform::InstalledTranslations translations(language.value_or(sonarod::platform::Language::Japanese),
                                                              {"sonarod", "sdw2mid"});
  const auto session = std::make_unique<sonarod::viewer::Session>();
  sonarod::viewer::MainWindow window(*session);
  window.show();
  QApplication::processEvents();
  if (arguments.size() == 2) window.open_file(arguments[1]);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  if (!window.grab().save(QString::fromStdString(arguments[0]), "PNG")) {
    std::cerr << "SonaroD-screenshot: cannot write " << arguments[0] << "\n";
    return 1;
  }
  return 0;
}
