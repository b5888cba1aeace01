// SonaroD-screenshot OUTPUT.png [FILE.wav]: starts the viewer's window, opens FILE (when given),
// lets the window settle and saves a picture of it, menu bar included. scripts/screenshot runs it
// under Xvfb for the README's picture.
#include <memory>
#include <QApplication>
#include <QPixmap>
#include <iostream>

#include "viewer/ui/main_window.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: SonaroD-screenshot OUTPUT.png [FILE.wav]\n";
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("SonaroD");
  QApplication::setApplicationDisplayName("SonaroD");
  const auto session = std::make_unique<sonarod::viewer::Session>();
  sonarod::viewer::MainWindow window(*session);
  window.show();
  QApplication::processEvents();
  if (argc == 3) window.open_file(argv[2]);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  if (!window.grab().save(argv[1], "PNG")) {
    std::cerr << "SonaroD-screenshot: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
