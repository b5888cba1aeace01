// Feeds arbitrary arguments (the input split at zero bytes) to sdw2mid's command-line parser.
// What it accepts must be options the window could set, with exactly one input file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/core/command_line.h"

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
  const auto line = sonarod::converter::parse_command_line(arguments, error);
  if (!line) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const auto& o = line->options;
  const bool valid = (o.time_base == 120 || o.time_base == 240 || o.time_base == 480 || o.time_base == 960) &&
                     o.numerator >= 1 && o.numerator <= 16 && o.denominator_power >= 0 && o.denominator_power <= 4 &&
                     o.rhythm_colour >= 1 && o.rhythm_colour <= 16 && o.tempo_colour >= 1 && o.tempo_colour <= 16 &&
                     o.quantize >= 1 && o.quantize <= 960 && !line->output.empty();
  if (!valid) __builtin_trap();
  return 0;
}
