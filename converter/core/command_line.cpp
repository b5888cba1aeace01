/*
 * Turns the program's arguments into one conversion and an exit status. parse_command_line reads
 * the arguments from left to right into a CommandLine and then makes the checks that need all of
 * them, so options may stand in any order, before or after the input. run_command_line answers the
 * help and version requests first, then loads the drawing, checks the output path and writes,
 * stopping at the first step that fails.
 */
#include "converter/core/command_line.h"

#include <charconv>

#include "common/translated_text.h"
#include "converter/core/conversion.h"

namespace sonarod::converter {
namespace {

// Printed for --help and after each usage error. The ranges and defaults are written out by hand,
// so a change to the parser's limits or to the option defaults has to be repeated here.
// parse_command_line itself knows neither --window nor --lang and refuses them as unknown options.
constexpr const char* Usage =
    "usage: sdw2mid [--timebase 120|240|480|960] [--metre [--signature N/D] [--per-line beat|bar]\n"
    "               [--rhythm-colour K] [--tempo-colour K] [--quantize Q]] [--format midi|musicxml|mxl]\n"
    "               INPUT.sdw [-o OUTPUT]\n"
    "       sdw2mid [--lang ja|en] [--window [INPUT.sdw]]   (the window; its open dialog on INPUT)\n"
    "       sdw2mid --help | --version\n"
    "  --timebase      ticks per quarter note (default 480)\n"
    "  --metre         take the metre from the vertical lines (default: ignore it, fixed tempo)\n"
    "  --signature     time signature N/D, N 1..16, D 1, 2, 4, 8 or 16 (default 4/4)\n"
    "  --per-line      what one gap between rhythm lines is: a beat or a bar (default bar)\n"
    "  --rhythm-colour colour code 1..16 of the rhythm lines (default 1)\n"
    "  --tempo-colour  colour code 1..16 of the lines that start a new tempo (default: no tempo changes)\n"
    "  --quantize      round note times to multiples of Q ticks, 1..960 (default 1)\n"
    "                  --signature, --per-line, --rhythm-colour, --tempo-colour and --quantize\n"
    "                  belong to the metre mode: each needs --metre\n"
    "  --format        what to write: midi (a Standard MIDI File), musicxml (a MusicXML score) or\n"
    "                  mxl (the score compressed); default: what OUTPUT's extension says (.mid,\n"
    "                  .musicxml, .mxl), else midi\n"
    "  -o OUTPUT       the file to write (default: INPUT with the format's extension: .mid,\n"
    "                  .musicxml or .mxl); a link is followed and the file it names replaced;\n"
    "                  never the input file itself\n"
    "  --              the arguments after it are file names, even those that begin with \"-\"\n"
    "  --window        the window, its open dialog starting on INPUT.sdw\n"
    "  --lang ja|en    the language of the messages and the window (default: Japanese under a ja*\n"
    "                  locale, English under any other)\n"
    "  --help          this text; --version: the program's version\n"
    "  with no arguments sdw2mid opens its window\n"
    "timing: the music starts at the first quarter note (fixed tempo, 120 per minute) or bar (metre)\n"
    "  at or after tick 900, after the instrument set-up of every track: at time base 480 a drawing's\n"
    "  frame 0 is at tick 960, one second in. In metre mode the file spans the first to the last rhythm\n"
    "  line; marks outside them are left out and counted\n"
    "colour codes K: 1 black, 2 maroon, 3 green, 4 olive, 5 navy, 6 purple, 7 teal, 8 silver,\n"
    "  9 grey, 10 red, 11 lime, 12 yellow, 13 blue, 14 fuchsia, 15 aqua, 16 white (the drawing\n"
    "  tool's colour grid, top row then bottom row)\n"
    "exit status:\n"
    "  0  the file was written (\"Written: OUTPUT\" on standard output); in metre mode the\n"
    "     number of marks left out, when there are any, on standard error\n"
    "  1  the conversion failed: the drawing cannot be read or converted, or the output cannot be\n"
    "     written (the window's message on standard error)\n"
    "  2  a usage error (on standard error, with this text)\n";

// Accepts only text that is a decimal number from its first to its last character and lies in
// low..high. from_chars stops at the first character it cannot use, so "480x" leaves `stop` short
// of `end`; an empty text, "+5" and " 5" do not parse at all, and a number too large for int comes
// back as an error.
std::optional<int> whole_number(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

// Gives the exponent of 1, 2, 4, 8 or 16, the form in which the options hold a denominator: 8
// gives 3, 6 gives nothing.
std::optional<int> power_of_two_exponent(int value) {
  for (int power = 0; power <= 4; ++power) {
    if (value == 1 << power) return power;
  }
  return std::nullopt;
}

}  // namespace

// Writes `error` only on failure; on success it keeps what the caller had in it. When an option is
// repeated, the last value wins.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& arguments, std::string& error) {
  CommandLine line;
  ConversionOptions& options = line.options;
  std::vector<std::string> inputs;
  std::string metre_option;  // the first option that only the metre mode uses
  std::optional<OutputFormat> format;
  bool options_end = false;  // after "--" every argument is a file name
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_end) {
      inputs.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    if (argument == "--metre") {
      options.metre_mode = true;
      continue;
    }
    const bool takes_value = argument == "--timebase" || argument == "--signature" || argument == "--per-line" ||
                             argument == "--rhythm-colour" || argument == "--tempo-colour" ||
                             argument == "--quantize" || argument == "--format" || argument == "-o";
    if (!takes_value) {
      // A lone "-" and an empty argument pass this test and count as file names.
      if (argument.size() > 1 && argument[0] == '-') {
        error = "unknown option " + argument;
        return std::nullopt;
      }
      inputs.push_back(argument);
      continue;
    }
    if (i + 1 >= arguments.size()) {
      error = argument + " needs a value";
      return std::nullopt;
    }
    // The value is taken as it stands, even with a leading dash: "-o --metre" names the output
    // "--metre" and does not switch the metre mode on. Advancing `i` here keeps the loop from
    // reading the value again as an argument.
    const std::string& value = arguments[++i];
    const std::string bad_value = "bad value for " + argument + ": " + value;
    if (argument == "-o") {
      if (value.empty()) {
        error = bad_value;
        return std::nullopt;
      }
      line.output = value;
      continue;
    }
    if (argument == "--format") {
      if (value != "midi" && value != "musicxml" && value != "mxl") {
        error = bad_value;
        return std::nullopt;
      }
      format = value == "midi" ? OutputFormat::Midi : value == "musicxml" ? OutputFormat::MusicXml
                                                                          : OutputFormat::CompressedMusicXml;
      continue;
    }
    // Of the options that get this far, all but --timebase belong to the metre mode. The first one
    // is remembered so that the message can name it; the check itself waits until after the loop,
    // because --metre may follow the options that need it.
    if (argument != "--timebase" && metre_option.empty()) metre_option = argument;
    if (argument == "--timebase") {
      // The range alone would let 300 through, so the four permitted values are compared one by
      // one.
      const auto number = whole_number(value, 120, 960);
      if (!number || (*number != 120 && *number != 240 && *number != 480 && *number != 960)) {
        error = bad_value;
        return std::nullopt;
      }
      options.time_base = *number;
    } else if (argument == "--signature") {
      // "6/8" gives numerator 6 and power 3. "4/6" fails because 6 is no power of two, and "4/4/4"
      // because everything after the first slash must be one whole number.
      const auto slash = value.find('/');
      const auto numerator = slash == std::string::npos ? std::nullopt : whole_number(value.substr(0, slash), 1, 16);
      const auto denominator = slash == std::string::npos ? std::nullopt : whole_number(value.substr(slash + 1), 1, 16);
      const auto power = denominator ? power_of_two_exponent(*denominator) : std::nullopt;
      if (!numerator || !power) {
        error = bad_value;
        return std::nullopt;
      }
      options.numerator = *numerator;
      options.denominator_power = *power;
    } else if (argument == "--per-line") {
      if (value != "beat" && value != "bar") {
        error = bad_value;
        return std::nullopt;
      }
      options.line_unit = value == "beat" ? LineUnit::Beat : LineUnit::Bar;
    } else if (argument == "--quantize") {
      const auto number = whole_number(value, 1, 960);
      if (!number) {
        error = bad_value;
        return std::nullopt;
      }
      options.quantize = *number;
    } else {
      // Only the two colour options are left for this branch. Both take codes 1..16, so the
      // narrowing to eight bits below loses nothing.
      const auto colour = whole_number(value, 1, 16);
      if (!colour) {
        error = bad_value;
        return std::nullopt;
      }
      if (argument == "--rhythm-colour") {
        options.rhythm_colour = std::uint8_t(*colour);
      } else {
        options.tempo_colour = std::uint8_t(*colour);
        // Naming a tempo colour is what turns tempo changes on; there is no separate option for
        // it.
        options.tempo_changes = true;
      }
    }
  }
  if (!metre_option.empty() && !options.metre_mode) {
    error = metre_option + " needs --metre";
    return std::nullopt;
  }
  // An output name given without -o ends up here as a second input.
  if (inputs.size() != 1) {
    error = inputs.empty() ? "no input file" : "more than one input file";
    return std::nullopt;
  }
  line.input = inputs[0];
  // An explicit --format wins over the extension: "-o song.mid --format mxl" writes a compressed
  // score under the name song.mid. Without -o the output name is still empty at this point, so it
  // asks for no format and MIDI is used.
  line.format = format.value_or(format_of_name(line.output).value_or(OutputFormat::Midi));
  // Has to follow the choice of format, which decides the extension: "a.sdw" with --format mxl
  // becomes "a.mxl".
  if (line.output.empty()) line.output = proposed_output_name(line.input, line.format);
  return line;
}

const char* usage_text() {
  return Usage;
}

int run_command_line(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // Help and version are recognised only as the sole argument. Next to an input file, "--help" is
  // an unknown option and gives status 2.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    out << Usage;
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << "sdw2mid " << SONAROD_VERSION << "\n";
    return 0;
  }
  std::string error;
  const std::optional<CommandLine> line = parse_command_line(arguments, error);
  if (!line) {
    err << "sdw2mid: " << error << "\n" << Usage;
    return 2;
  }
  Drawing drawing;
  const InputCheck check = load_for_conversion(line->input, line->options, drawing);
  if (check != InputCheck::Ready) {
    err << message_for(check) << "\n";
    return 1;
  }
  // write_output uses the input path only for the score's title and does not compare it with the
  // output, so this check has to come first to keep the drawing from being replaced.
  switch (check_output(line->input, line->output)) {
    case OutputCheck::Writable: break;
    case OutputCheck::IsTheInput:
      err << "sdw2mid: " << line->output << ": is the input file\n"
          << common::translated(MessageOutputFailed) << "\n";
      return 1;
    case OutputCheck::NotAFile:
      err << "sdw2mid: " << line->output << ": not a regular file\n"
          << common::translated(MessageOutputFailed) << "\n";
      return 1;
  }
  // The result carries no reason, so only the general message can be shown here.
  if (!write_output(line->output, line->format, line->input, drawing, line->options)) {
    err << common::translated(MessageOutputFailed) << "\n";
    return 1;
  }
  out << written_message(line->output) << "\n";
  // Written, so the status is 0; the marks the file does not hold are said on standard error.
  if (const std::string left_out = left_out_message(marks_left_out(drawing, line->options)); !left_out.empty())
    err << left_out << "\n";
  return 0;
}

}  // namespace sonarod::converter
