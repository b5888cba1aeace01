/*
 * Turns the words after --draft into a DraftArguments, checking each value as it is met. Colours
 * and note ranges go through small helpers that give 0 or nothing for bad text, and the main loop
 * turns that into a message in `error`. Files are gathered in a list and counted after the loop,
 * so options may stand before or after the file name. What to draft is also settled last, because
 * it depends on which options appeared.
 */
#include "viewer/app/draft_arguments.h"

#include <charconv>
#include <string_view>
#include <tuple>

namespace sonarod::viewer {
namespace {

// The colour code 1..16 in `value`, or 0.
int colour_code(const std::string& value) {
  int colour = 0;
  const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), colour);
  // The whole text must be a number: "3x" gives 0, as do "" and "17". 0 can mean failure because
  // the codes start at 1.
  return failure == std::errc() && end == value.data() + value.size() && colour >= 1 && colour <= 16 ? colour : 0;
}

// The note column of a note name ("C4", "F#5", "Bb3"): MIDI note − 33, B1 (2) to C8 (75).
std::optional<int> column_of_note_name(std::string_view name) {
  static constexpr int Semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.empty()) return std::nullopt;
  // Clearing bit 0x20 makes a lower-case letter upper-case: 'c' (0x63) becomes 'C' (0x43). Other
  // characters fall outside A..G and are refused by the next test.
  const char letter = char(name[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = Semitones[letter - 'A'];
  name.remove_prefix(1);
  // Only a lower-case b after the letter is a flat, so "bb3" is B flat 3 while "BB3" fails at the
  // octave.
  if (!name.empty() && (name[0] == '#' || name[0] == 'b')) {
    semitone += name[0] == '#' ? 1 : -1;
    name.remove_prefix(1);
  }
  int octave = 0;
  const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), octave);
  // The octave is limited before it is multiplied, so a huge number cannot overflow the sum below.
  if (name.empty() || failure != std::errc() || end != name.data() + name.size() || octave < 0 || octave > 9)
    return std::nullopt;
  // C4 gives 12 * 5 + 0 - 33 = 27, B1 gives 2 and C8 gives 75. The semitone may leave 0..11
  // without harm: Cb4 gives 26, the same column as B3.
  const int column = 12 * (octave + 1) + semitone - 33;
  if (column < 2 || column > 75) return std::nullopt;
  return column;
}

}  // namespace

std::optional<std::pair<int, int>> parse_note_range(const std::string& text) {
  // The search starts at the second character, so a leading dash is not taken as the separator;
  // for an empty text it finds nothing. "C5-G6" splits at 2 into columns 39 and 58. A second dash
  // stays in the high name and makes it fail.
  const auto dash = text.find('-', 1);
  if (dash == std::string::npos) return std::nullopt;
  const std::optional<int> low = column_of_note_name(std::string_view(text).substr(0, dash));
  const std::optional<int> high = column_of_note_name(std::string_view(text).substr(dash + 1));
  // Equal ends pass, so "C4-C4" is a range of one note.
  if (!low || !high || *low > *high) return std::nullopt;
  return std::pair{*low, *high};
}

std::optional<DraftArguments> parse_draft_arguments(const std::vector<std::string>& arguments,
                                                    std::string& error) {
  DraftArguments parsed;
  // Kept apart from parsed.melody, which starts as true and so cannot tell whether --melody was
  // given.
  bool melody_asked = false;
  std::vector<std::string> files;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && (argument == "--colour" || argument == "--color")) {
      // The next word is taken as the value whatever it looks like: "--colour --force" fails here
      // and does not set force.
      parsed.colour = colour_code(i + 1 < arguments.size() ? arguments[++i] : "");
      if (parsed.colour == 0) {
        error = "--colour needs a number from 1 to 16";
        return std::nullopt;
      }
    } else if (!options_end && (argument == "--line-colour" || argument == "--line-color")) {
      parsed.line_colour = colour_code(i + 1 < arguments.size() ? arguments[++i] : "");
      if (parsed.line_colour == 0) {
        error = "--line-colour needs a number from 1 to 16";
        return std::nullopt;
      }
    } else if (!options_end && argument == "--melody") {
      melody_asked = true;
    } else if (!options_end && argument == "--beats") {
      parsed.beats = true;
    } else if (!options_end && argument == "--range") {
      const std::optional<std::pair<int, int>> range =
          parse_note_range(i + 1 < arguments.size() ? arguments[++i] : std::string());
      if (!range) {
        error = "--range needs two notes from B1 to C8, the lower first, as C5-G6";
        return std::nullopt;
      }
      std::tie(parsed.lowest_column, parsed.highest_column) = *range;
    } else if (!options_end && argument == "--voice") {
      const std::string voice = i + 1 < arguments.size() ? arguments[++i] : std::string();
      if (voice != "top" && voice != "below") {
        error = "--voice needs top or below";
        return std::nullopt;
      }
      parsed.voice_below = voice == "below";
    } else if (!options_end && argument == "-o") {
      // An empty name is refused because an empty `output` stands for the recording's own drawing
      // file.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        error = "-o needs a file name";
        return std::nullopt;
      }
      parsed.output = arguments[++i];
    } else if (!options_end && argument == "--force") {
      parsed.force = true;
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      error = "unknown option " + argument;
      return std::nullopt;
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty()) {
    error = "no file";
    return std::nullopt;
  }
  if (files.size() > 1) {
    error = "one file at a time";
    return std::nullopt;
  }
  parsed.file = files.front();
  // No choice gives the melody, --beats alone gives only the beats, and both options give both.
  parsed.melody = melody_asked || !parsed.beats;
  return parsed;
}

}  // namespace sonarod::viewer
