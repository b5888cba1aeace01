// SonaroD: the viewer's entry point.
//   SonaroD               the window
//   SonaroD FILE          the window, opening the recording FILE as "開く (&O)" would
//   SonaroD --analyze FILE...   no window: analyse and write the caches
//   SonaroD --draft FILE        no window: draft the melody into a drawing file
//   SonaroD --tuning FILE...    no window: print each recording's tuning
//   SonaroD --help, --version
//   --lang ja|en anywhere before "--": the interface's language
#include <QApplication>
#include <QTimer>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/language.h"
#include "viewer/app/analyze_command.h"
#include "viewer/app/application_name.h"
#include "viewer/app/command_line_help.h"
#include "viewer/app/draft_command.h"
#include "viewer/app/tuning_command.h"
#include "viewer/settings/settings_file.h"
#include "viewer/app/termination_signals.h"
#include "viewer/ui/main_window.h"

namespace {

// The language of the option, else of the settings file's Language (`setting`), else of the locale.
sonarod::platform::Language chosen_language(std::optional<sonarod::platform::Language> option,
                                            const std::string& setting) {
  return sonarod::platform::choose_language(option, option ? std::string() : setting,
                                            sonarod::platform::system_locale_name());
}

sonarod::platform::Language chosen_language(std::optional<sonarod::platform::Language> option) {
  return chosen_language(option, option ? std::string() : sonarod::viewer::read_language_setting());
}

const std::vector<std::string> Catalogues = {"sonarod", "sdw2mid"};

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) a write then fails as on a full disk, with the same message
  // and the old file kept, instead of the process being killed without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto language_option = sonarod::platform::take_language_option(arguments, error);
  if (!error.empty()) {
    std::cerr << "SonaroD: " << error << "\n" << sonarod::viewer::SonaroDUsage;
    return 2;
  }
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::cout << sonarod::viewer::SonaroDUsage;
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::cout << sonarod::viewer::version_text();
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--analyze") {
    // No window, but Qt's translation system for the messages.
    QCoreApplication application(argc, argv);
    const sonarod::platform::InstalledTranslations translations(chosen_language(language_option), Catalogues);
    return sonarod::viewer::run_analyze_command({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (!arguments.empty() && arguments[0] == "--draft") {
    QCoreApplication application(argc, argv);
    const sonarod::platform::InstalledTranslations translations(chosen_language(language_option), Catalogues);
    return sonarod::viewer::run_draft_command({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (!arguments.empty() && arguments[0] == "--tuning") {
    QCoreApplication application(argc, argv);
    const sonarod::platform::InstalledTranslations translations(chosen_language(language_option), Catalogues);
    return sonarod::viewer::run_tuning_command({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].starts_with("-"))) {
    std::cerr << sonarod::viewer::SonaroDUsage;
    return 2;
  }

  QApplication application(argc, argv);
  sonarod::viewer::name_application();
  // The settings file, read once here: the language, then everything the window takes.
  sonarod::viewer::SettingsBinder settings(sonarod::viewer::settings_file_path().string());
  const sonarod::platform::InstalledTranslations translations(chosen_language(language_option, settings.language()),
                                                              Catalogues);
  sonarod::viewer::TerminationSignals termination;
  const auto session = std::make_unique<sonarod::viewer::Session>();
  sonarod::viewer::MainWindowEnvironment environment;
  environment.settings = &settings;
  sonarod::viewer::MainWindow window(*session, std::move(environment));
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
