// sdw2mid: with arguments a conversion on the command line, without them the window.
// --lang ja|en (anywhere before "--") chooses the language of both; --window FILE opens the window
// with its open dialog on FILE.
#include <QApplication>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "converter/core/command_line.h"
#include "converter/ui/converter_window.h"
#include "platform/qt/language.h"

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) a write then fails as on a full disk, with the same message
  // and the old file kept, instead of the process being killed without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto language_option = sonarod::platform::take_language_option(arguments, error);
  if (!error.empty()) {
    std::cerr << "sdw2mid: " << error << "\n" << sonarod::converter::usage_text();
    return 2;
  }
  // The converter keeps no settings: the option, else the locale.
  const sonarod::platform::Language language =
      sonarod::platform::choose_language(language_option, "", sonarod::platform::system_locale_name());
  // --window FILE: the window, its open dialog starting on FILE (the desktop entry's way to open a
  // drawing from the file manager without converting it behind the user's back).
  std::string start_file;
  if (!arguments.empty() && arguments.size() <= 2 && arguments[0] == "--window") {
    if (arguments.size() == 2) start_file = arguments[1];
    arguments.clear();
  }
  if (!arguments.empty()) {
    // No window, but Qt's translation system for the messages.
    QCoreApplication application(argc, argv);
    const sonarod::platform::InstalledTranslations translations(language, {"sdw2mid"});
    return sonarod::converter::run_command_line(arguments, std::cout, std::cerr);
  }
  QApplication application(argc, argv);
  // The message boxes carry the program's name as their title. No display name: Qt would append
  // it to the window's caption.
  QApplication::setApplicationName("sdw2mid");
  const sonarod::platform::InstalledTranslations translations(language, {"sdw2mid"});
  sonarod::converter::ConverterWindow window;
  window.set_start_file(start_file);
  window.show();
  return application.exec();
}
