// Feeds arbitrary arguments (the input split at zero bytes) to the parser of `SonaroD --analyze`.
// What it accepts has at least one file and a thread count of 0 (all cores) or 1..1024.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/app/analyze_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  std::string error;
  const auto parsed = sonarod::viewer::parse_analyze_arguments(arguments, error);
  if (!parsed) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (parsed->files.empty() || parsed->threads < 0 || parsed->threads > 1024) __builtin_trap();
  return 0;
}
