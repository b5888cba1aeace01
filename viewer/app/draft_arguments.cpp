#include "viewer/app/draft_arguments.h"

#include <charconv>

namespace sonarod::viewer {
namespace {

// The colour code 1..16 in `value`, or 0.
int colour_code(const std::string& value) {
  int colour = 0;
  const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), colour);
  return failure == std::errc() && end == value.data() + value.size() && colour >= 1 && colour <= 16 ? colour : 0;
}

}  // namespace

std::optional<DraftArguments> parse_draft_arguments(const std::vector<std::string>& arguments,
                                                    std::string& error) {
  DraftArguments parsed;
  bool melody_asked = false;
  std::vector<std::string> files;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && (argument == "--colour" || argument == "--color")) {
      parsed.colour = colour_code(i + 1 < arguments.size() ? arguments[++i] : "");
      if (parsed.colour == 0) {
        error = "--colour needs a number from 1 to 16";
        return std::nullopt;
      }
    } else if (!options_end && (argument == "--line-colour" || argument == "--line-color")) {
      parsed.line_colour = colour_code(i + 1 < arguments.size() ? arguments[++i] : "");
      if (parsed.line_colour == 0) {
        error = "--line-colour needs a number from 1 to 16";
        return std::nullopt;
      }
    } else if (!options_end && argument == "--melody") {
      melody_asked = true;
    } else if (!options_end && argument == "--beats") {
      parsed.beats = true;
    } else if (!options_end && argument == "-o") {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        error = "-o needs a file name";
        return std::nullopt;
      }
      parsed.output = arguments[++i];
    } else if (!options_end && argument == "--force") {
      parsed.force = true;
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      error = "unknown option " + argument;
      return std::nullopt;
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty()) {
    error = "no file";
    return std::nullopt;
  }
  if (files.size() > 1) {
    error = "one file at a time";
    return std::nullopt;
  }
  parsed.file = files.front();
  parsed.melody = melody_asked || !parsed.beats;
  return parsed;
}

}  // namespace sonarod::viewer
