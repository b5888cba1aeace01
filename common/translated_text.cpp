/*
 * Keeps one translator function for the whole process and passes each requested text through it,
 * giving back the source text while none is installed.
 */
#include "common/translated_text.h"

namespace sonarod::common {
namespace {

TextTranslator& current_translator() {
  static TextTranslator translator;
  return translator;
}

}  // namespace

void set_text_translator(TextTranslator translator) {
  current_translator() = std::move(translator);
}

std::string translated(const char* text) {
  const TextTranslator& translator = current_translator();
  if (!translator) return text;
  return translator(MessagesContext, text);
}

}  // namespace sonarod::common
