/*
 * Turns the words after --analyze into an AnalyzeArguments in one pass from left to right. Until
 * "--" is met a word may be an option, which takes the next word as its value; other words are
 * files. The first bad word ends the pass with its reason in `error`, while a missing file is
 * noticed only after the last word.
 */
#include "viewer/app/analyze_arguments.h"

#include <charconv>

namespace sonarod::viewer {

std::optional<AnalyzeArguments> parse_analyze_arguments(const std::vector<std::string>& arguments,
                                                        std::string& error) {
  AnalyzeArguments parsed;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && argument == "--threads") {
      const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
      int threads = 0;
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), threads);
      // The end check refuses trailing text: "8x" reads as 8 but stops before the x. A missing
      // value is "" and fails in from_chars. 0 is refused here, since in `threads` it means that
      // the option was not given.
      if (failure != std::errc() || end != value.data() + value.size() || threads < 1 || threads > 1024) {
        error = "--threads needs a number from 1 to 1024";
        return std::nullopt;
      }
      parsed.threads = threads;
    } else if (!options_end && argument == "--reference") {
      const std::optional<ReferenceChoice> reference =
          parse_reference_choice(i + 1 < arguments.size() ? arguments[++i] : "");
      if (!reference) {
        error = "--reference needs auto or a frequency of A4 from 415 to 466 Hz";
        return std::nullopt;
      }
      parsed.reference = *reference;
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      error = "unknown option " + argument;
      return std::nullopt;
    } else {
      parsed.files.push_back(argument);
    }
  }
  if (parsed.files.empty()) {
    error = "no file";
    return std::nullopt;
  }
  return parsed;
}

}  // namespace sonarod::viewer
