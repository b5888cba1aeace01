// Feeds arbitrary arguments (the input split at zero bytes) to the parser of `SonaroD --draft`.
// What it accepts names one file, a colour of 1..16 and a pitch range of note columns within B1..C8,
// the lower first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/app/draft_arguments.h"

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
  const auto parsed = sonarod::viewer::parse_draft_arguments(arguments, error);
  if (!parsed) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (parsed->colour < 1 || parsed->colour > 16) __builtin_trap();
  if (parsed->lowest_column < 2 || parsed->highest_column > 75 || parsed->lowest_column > parsed->highest_column)
    __builtin_trap();
  return 0;
}
