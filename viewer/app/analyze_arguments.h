// The arguments of `SonaroD --analyze [--threads N] [--] FILE...`, parsed apart from running them
// (the command runs them; a fuzz target feeds the parser arbitrary arguments).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "viewer/session/reference_pitch.h"

namespace sonarod::viewer {

inline constexpr const char* AnalyzeUsage =
    "usage: SonaroD --analyze [--threads N] [--reference HZ|auto] [--] FILE...\n";

struct AnalyzeArguments {
  std::vector<std::string> files;  // at least one
  int threads = 0;                 // 1..1024, or 0 for all cores
  ReferenceChoice reference;       // A4 = 440 Hz unless asked
};

// Parses the arguments after "--analyze"; after "--" every argument is a file name. Nothing,
// with the reason in `error`, for an unknown option, a bad thread count, a reference that is
// neither "auto" nor 415..466 Hz, or no file.
std::optional<AnalyzeArguments> parse_analyze_arguments(const std::vector<std::string>& arguments, std::string& error);

}  // namespace sonarod::viewer
