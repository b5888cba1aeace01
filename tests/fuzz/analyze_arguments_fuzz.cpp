// Feeds arbitrary arguments (the input split at zero bytes) to the parser of `SonaroD --analyze`.
// What it accepts has at least one file, a thread count of 0 (all cores) or 1..1024, and a reference
// that is automatic or 415..466 Hz. The parser of `SonaroD --tuning` gets the same arguments: what
// it accepts has at least one file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/app/analyze_arguments.h"
#include "viewer/app/tuning_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  std::string tuning_error;
  const auto tuning = sonarod::viewer::parse_tuning_arguments(arguments, tuning_error);
  if (tuning ? tuning->files.empty() : tuning_error.empty()) __builtin_trap();
  std::string error;
  const auto parsed = sonarod::viewer::parse_analyze_arguments(arguments, error);
  if (!parsed) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (parsed->files.empty() || parsed->threads < 0 || parsed->threads > 1024) __builtin_trap();
  const int tenths = parsed->reference.pitch.tenths_hz;
  if (!parsed->reference.automatic &&
      (tenths < sonarod::viewer::LowestReferenceTenths || tenths > sonarod::viewer::HighestReferenceTenths))
    __builtin_trap();
  return 0;
}
