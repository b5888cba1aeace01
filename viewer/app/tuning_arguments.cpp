/*
 * Sorts the arguments into file names in one pass and stops at the first unknown option.
 */
#include "viewer/app/tuning_arguments.h"

namespace sonarod::viewer {

// A lone "-" is a file name, and only the first "--" is dropped: "-- -a --" gives the files "-a"
// and "--".
std::optional<TuningArguments> parse_tuning_arguments(const std::vector<std::string>& arguments,
                                                      std::string& error) {
  TuningArguments parsed;
  bool options_end = false;
  for (const std::string& argument : arguments) {
    if (!options_end && argument == "--") {
      options_end = true;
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
