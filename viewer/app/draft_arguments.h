// The arguments of `SonaroD --draft [--colour K] [--range LOW-HIGH] [-o OUT] [--force] [--] FILE`, parsed apart from
// running them (the command runs them; a fuzz target can feed the parser arbitrary arguments).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sonarod::viewer {

inline constexpr const char* DraftUsage =
    "usage: SonaroD --draft [--colour K] [--range LOW-HIGH] [-o OUT.sdw] [--force] [--] FILE\n";

struct DraftArguments {
  std::string file;    // the recording
  std::string output;  // the drawing file to write; empty: the recording's own drawing file
  int colour = 1;      // colour code of the drafted marks, 1..16
  bool force = false;  // replace the recording's own drawing file when it exists
  // The draft's pitch range as note columns (--range C5-C7: the voice within it), B1..C8 by default.
  int lowest_column = 2;
  int highest_column = 75;
};

// The note columns of a range "LOW-HIGH" of note names (letter, optional # or b, octave: "C5-G#6",
// "Bb3-F5"), B1..C8 with LOW no higher than HIGH; nothing otherwise.
std::optional<std::pair<int, int>> parse_note_range(const std::string& text);

// Parses the arguments after "--draft"; after "--" every argument is a file name. Nothing, with
// the reason in `error`, for an unknown option, a colour outside 1..16, a range that is not one,
// -o without a name, no file or more than one.
std::optional<DraftArguments> parse_draft_arguments(const std::vector<std::string>& arguments,
                                                    std::string& error);

}  // namespace sonarod::viewer
