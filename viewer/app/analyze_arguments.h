// The arguments of `SonaroD --analyze [--threads N] [--] FILE...`, parsed apart from running them
// (the command runs them; a fuzz target feeds the parser arbitrary arguments).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sonarod::viewer {

inline constexpr const char* AnalyzeUsage = "usage: SonaroD --analyze [--threads N] [--] FILE...\n";

struct AnalyzeArguments {
  std::vector<std::string> files;  // at least one
  int threads = 0;                 // 1..1024, or 0 for all cores
};

// Parses the arguments after "--analyze"; after "--" every argument is a file name. Nothing,
// with the reason in `error`, for an unknown option, a bad thread count or no file.
std::optional<AnalyzeArguments> parse_analyze_arguments(const std::vector<std::string>& arguments, std::string& error);

}  // namespace sonarod::viewer
