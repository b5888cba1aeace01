// The language the programs speak: Japanese (the source texts) or English (our translation).
//
// The language follows the user's locale (Japanese for ja*, English for every other), unless the
// `Language` setting or the `--lang ja|en` option names one; the option wins over the setting.
// install_translations loads the programs' English catalogues (the .qm files made from
// translations/*.ts at build time), Qt's own Japanese translations (dialog buttons) from Qt's
// translations folder, and the hook through which the Qt-free code's texts are translated.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTranslator;

namespace sonarod::platform {

enum class Language { Japanese, English };

// "ja" or "en"; nothing for any other text.
std::optional<Language> parse_language(std::string_view code);

// Japanese for a locale name beginning with "ja" (ja, ja_JP, ja_JP.UTF-8), English otherwise.
Language language_for_locale(std::string_view locale_name);

// The language from the option, else the setting, else the locale. An empty or unknown setting
// follows the locale.
Language choose_language(std::optional<Language> option, std::string_view setting,
                         std::string_view locale_name);

// The name of the locale the user runs under, as Qt reads it (LC_ALL, LC_MESSAGES, LANG).
std::string system_locale_name();

// Removes every "--lang CODE" and "--lang=CODE" before a "--" from `arguments` and gives the last
// code. Nothing when there is none; sets `error` (and gives nothing) for a missing or unknown code.
std::optional<Language> take_language_option(std::vector<std::string>& arguments, std::string& error);

// The folders searched for the .qm catalogues, in order: "translations" beside the program (the
// build folder), then the installed share folder (../share/SonaroD/translations).
std::vector<std::string> translation_folders();

// The translators of one language, installed in the application while this object lives: the
// programs' English catalogues (e.g. "sonarod", "sdw2mid": files NAME_en.qm from
// translation_folders()) or, for Japanese, Qt's own Japanese translations; and the Qt-free code's
// text translator. Japanese needs no catalogue of ours: the source texts are Japanese. Made after
// the application object, destroyed before it.
class InstalledTranslations {
 public:
  InstalledTranslations(Language language, const std::vector<std::string>& catalogues);
  ~InstalledTranslations();
  InstalledTranslations(const InstalledTranslations&) = delete;
  InstalledTranslations& operator=(const InstalledTranslations&) = delete;

  // False when an English catalogue was not found (its texts then stay Japanese).
  bool complete() const { return complete_; }

 private:
  std::vector<std::unique_ptr<QTranslator>> translators_;
  bool complete_ = true;
};

}  // namespace sonarod::platform
