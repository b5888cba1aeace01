// sdw2mid: with arguments a conversion on the command line, without them the window.
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "converter/core/command_line.h"
#include "converter/ui/converter_window.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    return sonarod::converter::run_command_line(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                                std::cerr);
  }
  QApplication application(argc, argv);
  // The message boxes carry the program's name as their title.
  QApplication::setApplicationName("sdw2mid");
  QApplication::setApplicationDisplayName("sdw2mid");
  sonarod::converter::ConverterWindow window;
  window.show();
  return application.exec();
}
