/*
 * Settles which language is spoken and puts it into effect. The option taken from the arguments
 * outranks the setting and the locale's name in choose_language, and the resulting Language
 * decides which translators InstalledTranslations loads. Deciding leaves the application alone;
 * installing changes it until the object is destroyed.
 */
#include "platform/qt/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "common/translated_text.h"
#include "platform/files/program_folder.h"

namespace sonarod::platform {

std::optional<Language> parse_language(std::string_view code) {
  if (code == "ja") return Language::Japanese;
  if (code == "en") return Language::English;
  return std::nullopt;
}

Language language_for_locale(std::string_view locale_name) {
  return locale_name.starts_with("ja") ? Language::Japanese : Language::English;
}

Language choose_language(std::optional<Language> option, std::string_view setting,
                         std::string_view locale_name) {
  if (option) return *option;
  if (const auto set = parse_language(setting)) return *set;
  return language_for_locale(locale_name);
}

std::string system_locale_name() {
  return QLocale::system().name().toStdString();
}

// An absent option and a bad one both return nothing, and only error tells them apart. It is not
// cleared here, so pass it in empty.
std::optional<Language> take_language_option(std::vector<std::string>& arguments, std::string& error) {
  std::optional<Language> chosen;
  std::vector<std::string> kept;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // From "--" on, everything is kept: "--lang=ja a -- --lang en" chooses Japanese and leaves "a
    // -- --lang en".
    if (options_end || (argument != "--lang" && !argument.starts_with("--lang="))) {
      if (argument == "--") options_end = true;
      kept.push_back(argument);
      continue;
    }
    std::string code;
    if (argument == "--lang") {
      if (i + 1 >= arguments.size()) {
        error = "--lang needs a value (ja or en)";
        return std::nullopt;
      }
      // The next argument is taken as the code whatever it looks like, and the increment keeps it
      // out of kept.
      code = arguments[++i];
    } else {
      code = argument.substr(std::string_view("--lang=").size());
    }
    chosen = parse_language(code);
    if (!chosen) {
      error = "bad value for --lang: " + code + " (ja or en)";
      return std::nullopt;
    }
  }
  // Reached only without an error, so a rejected list stays as it came.
  arguments = std::move(kept);
  return chosen;
}

std::vector<std::string> translation_folders() {
  const std::filesystem::path folder = program_folder();
  return {(folder / "translations").string(),
          (folder / ".." / "share" / "SonaroD" / "translations").string()};
}

InstalledTranslations::InstalledTranslations(Language language, const std::vector<std::string>& catalogues) {
  const auto install = [this](std::unique_ptr<QTranslator> translator) {
    // The application does not own an installed translator; translators_ keeps it alive, and
    // moving the unique_ptr leaves its address unchanged.
    QCoreApplication::installTranslator(translator.get());
    translators_.push_back(std::move(translator));
  };
  if (language == Language::English) {
    for (const std::string& name : catalogues) {
      auto translator = std::make_unique<QTranslator>();
      bool loaded = false;
      for (const std::string& folder : translation_folders()) {
        loaded = translator->load(QString::fromStdString(name + "_en"), QString::fromStdString(folder));
        if (loaded) break;
      }
      if (loaded) {
        install(std::move(translator));
      } else {
        // The remaining catalogues are still tried, so one missing file costs only its own texts.
        complete_ = false;
      }
    }
  } else {
    // Qt's own texts (the buttons of its dialogs) in Japanese; Qt's source texts are English.
    auto translator = std::make_unique<QTranslator>();
    // A miss here leaves complete_ true, since it speaks only of the English catalogues.
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      install(std::move(translator));
    }
  }
  // Set for both languages: a text without a translation comes back from Qt as it was given.
  common::set_text_translator([](const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
  });
}

// A QTranslator takes itself out of the application when destroyed.
InstalledTranslations::~InstalledTranslations() {
  // This runs before translators_ is destroyed, so the hook is gone before the translators are.
  common::set_text_translator({});
}

}  // namespace sonarod::platform
