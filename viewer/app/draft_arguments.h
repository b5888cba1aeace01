// The arguments of `SonaroD --draft [--melody] [--beats] [--colour K] [--line-colour K]
// [--range LOW-HIGH] [--voice top|below] [-o OUT] [--force] [--] FILE`, parsed apart from
// running them (the command runs them; a fuzz target can feed the parser arbitrary arguments).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sonarod::viewer {

inline constexpr const char* DraftUsage =
    "usage: SonaroD --draft [--melody] [--beats] [--colour K] [--line-colour K] [--range LOW-HIGH]\n"
    "                       [--voice top|below] [-o OUT.sdw] [--force] [--] FILE\n";

struct DraftArguments {
  std::string file;    // the recording
  std::string output;  // the drawing file to write; empty: the recording's own drawing file
  bool melody = true;  // draft the melody as pen marks (also when neither --melody nor --beats is given)
  bool beats = false;  // draft the beats as rhythm lines and keep the metre in the drawing
  int colour = 1;      // colour code of the drafted marks, 1..16
  int line_colour = 1;  // colour code of the drafted lines, 1..16
  bool force = false;  // replace the recording's own drawing file when it exists
  // The draft's pitch range as note columns (--range C5-C7: the voice within it), B1..C8 by default.
  int lowest_column = 2;
  int highest_column = 75;
  // --voice below: the voice just below the top one (an ensemble's second voice), not the top.
  bool voice_below = false;
};

// The note columns of a range "LOW-HIGH" of note names (letter, optional # or b, octave: "C5-G#6",
// "Bb3-F5"), B1..C8 with LOW no higher than HIGH; nothing otherwise.
std::optional<std::pair<int, int>> parse_note_range(const std::string& text);

// Parses the arguments after "--draft"; after "--" every argument is a file name. --melody and
// --beats choose what is drafted (the melody alone when neither is given, both together into one
// drawing). Nothing, with the reason in `error`, for an unknown option, a colour outside 1..16,
// a range that is not one, a voice other than top or below,
// -o without a name, no file or more than one.
std::optional<DraftArguments> parse_draft_arguments(const std::vector<std::string>& arguments,
                                                    std::string& error);

}  // namespace sonarod::viewer
