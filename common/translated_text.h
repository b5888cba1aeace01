// Texts of the Qt-free code that the user reads (messages of the readers, the converter, the
// command lines), in the programs' language.
//
// The source texts stay where they are used, in Japanese, marked with SONAROD_TEXT so that
// lupdate (scripts/update-translations) collects them into the translation files under the one
// context "Messages". The code shows them through translated(): without a translator installed
// (the Qt-free tests, the sanitizer builds) that is the source text itself; the programs install
// one that asks Qt's translation system, so the core needs no Qt to be translatable.
#pragma once

#include <functional>
#include <string>

// Marks `text` for lupdate (read as QT_TRANSLATE_NOOP); the expression is the source text itself.
#define SONAROD_TEXT(context, text) text

namespace sonarod::common {

// The context every SONAROD_TEXT of the core is marked with.
inline constexpr const char* MessagesContext = "Messages";

// Gives the translation of a source text (UTF-8) of `context`, or the source text itself.
using TextTranslator = std::function<std::string(const char* context, const char* text)>;

// Installs `translator` for the rest of the process (or until replaced); empty: no translation.
// Called once at start, before any other thread runs.
void set_text_translator(TextTranslator translator);

// The text marked SONAROD_TEXT("Messages", text) in the programs' language.
std::string translated(const char* text);

}  // namespace sonarod::common
