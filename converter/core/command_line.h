// `sdw2mid [options] INPUT.sdw [-o OUTPUT]`: the window's conversion without the window.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "converter/core/conversion.h"
#include "converter/core/options.h"

namespace sonarod::converter {

struct CommandLine {
  ConversionOptions options;
  std::string input;
  std::string output;  // the proposed name of the input when not given
  // --format, else what the output's extension asks for, else the MIDI file.
  OutputFormat format = OutputFormat::Midi;
};

// Parses the arguments after the program name; after "--" every argument is a file name. Nothing,
// with the reason in `error`, for an unknown option, a missing or out-of-range value, an option of
// the metre mode without --metre, or not exactly one input file.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& arguments, std::string& error);

// What --help prints: the options, the colour codes and the exit statuses.
const char* usage_text();

// Runs the conversion (or prints the help or the version). The window's message goes to `out` when the
// file (MIDI file or score) was written, to `err` (after a line with the reason where the window has
// no message for it) when it was not; usage errors go to `err` too. Returns the exit status: 0 when
// the file was written, 1 when the conversion failed, 2 for a usage error.
int run_command_line(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace sonarod::converter
