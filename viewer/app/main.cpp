// SonaroD: the viewer's entry point.
//   SonaroD               the window
//   SonaroD FILE          the window, opening the recording FILE as "開く (&O)" would
//   SonaroD --analyze FILE...   no window: analyse and write the caches
//   SonaroD --draft FILE        no window: draft the melody into a drawing file
//   SonaroD --tuning FILE...    no window: print each recording's tuning
//   SonaroD --help, --version
//   --lang ja|en anywhere before "--": the interface's language
//
// This executable holds the command lines and links only QtCore (for their translated messages);
// the window is the private module sonarod-window.so, loaded when the window opens, and the
// decoder and stretcher are the codec module, loaded at the first recording that needs them. So a
// command line never maps Qt Widgets, FFmpeg, Rubber Band or the sound libraries.
#include <QCoreApplication>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "common/translated_text.h"
#include "platform/files/private_module.h"
#include "platform/qt/language.h"
#include "viewer/app/analyze_command.h"
#include "viewer/app/command_line_help.h"
#include "viewer/app/draft_command.h"
#include "viewer/app/tuning_command.h"
#include "viewer/app/window_start.h"
#include "viewer/settings/settings_file.h"

namespace {

constexpr const char* MissingWindowMessage =
    SONAROD_TEXT("Messages", "ウィンドウの部品を読み込めません. インストールを確かめてください");

// The language of the option, else of the settings file's Language, else of the locale.
sonarod::platform::Language chosen_language(std::optional<sonarod::platform::Language> option) {
  return sonarod::platform::choose_language(option,
                                            option ? std::string() : sonarod::viewer::read_language_setting(),
                                            sonarod::platform::system_locale_name());
}

// The window, from the window module; a message and status 1 when the module cannot be loaded.
int run_window(int& argc, char** argv, std::optional<sonarod::platform::Language> language,
               std::optional<std::string> file) {
  std::string error;
  const auto entry =
      reinterpret_cast<sonarod::viewer::WindowModuleEntryFunction>(sonarod::platform::private_module_entry(
          sonarod::viewer::WindowModuleFile, sonarod::viewer::WindowModuleEntry, error));
  if (!entry) {
    QCoreApplication application(argc, argv);
    const sonarod::platform::InstalledTranslations translations(chosen_language(language),
                                                                sonarod::viewer::TranslationCatalogues);
    std::cerr << "SonaroD: " << sonarod::common::translated(MissingWindowMessage) << ": " << error << "\n";
    return 1;
  }
  return entry({&argc, argv, language, std::move(file)});
}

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
  using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
  const std::pair<const char*, Command> commands[] = {{"--analyze", sonarod::viewer::run_analyze_command},
                                                      {"--draft", sonarod::viewer::run_draft_command},
                                                      {"--tuning", sonarod::viewer::run_tuning_command}};
  for (const auto& [option, run] : commands) {
    if (arguments.empty() || arguments[0] != option) continue;
    // No window, but Qt's translation system for the messages.
    QCoreApplication application(argc, argv);
    const sonarod::platform::InstalledTranslations translations(chosen_language(language_option),
                                                                sonarod::viewer::TranslationCatalogues);
    return run({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].starts_with("-"))) {
    std::cerr << sonarod::viewer::SonaroDUsage;
    return 2;
  }
  return run_window(argc, argv, language_option,
                    arguments.empty() ? std::nullopt : std::optional<std::string>(arguments[0]));
}
