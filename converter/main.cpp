// sdw2mid: with arguments a conversion on the command line, without them the window.
#include <QApplication>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "converter/core/command_line.h"
#include "converter/ui/converter_window.h"

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) a write then fails as on a full disk, with the same message
  // and the old file kept, instead of the process being killed without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc > 1) {
    return sonarod::converter::run_command_line(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                                std::cerr);
  }
  QApplication application(argc, argv);
  // The message boxes carry the program's name as their title. No display name: Qt would append
  // it to the window's caption.
  QApplication::setApplicationName("sdw2mid");
  sonarod::converter::ConverterWindow window;
  window.show();
  return application.exec();
}
