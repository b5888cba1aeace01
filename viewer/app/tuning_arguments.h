// The arguments of `SonaroD --tuning [--] FILE...`, parsed apart from running them (the command
// runs them; a fuzz target feeds the parser arbitrary arguments).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sonarod::viewer {

inline constexpr const char* TuningUsage = "usage: SonaroD --tuning [--] FILE...\n";

struct TuningArguments {
  std::vector<std::string> files;  // at least one
};

// Parses the arguments after "--tuning"; after "--" every argument is a file name. Nothing, with
// the reason in `error`, for an option (there is none) or no file.
std::optional<TuningArguments> parse_tuning_arguments(const std::vector<std::string>& arguments, std::string& error);

}  // namespace sonarod::viewer
