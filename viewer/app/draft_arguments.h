// The arguments of `SonaroD --draft [--colour K] [-o OUT] [--force] [--] FILE`, parsed apart from
// running them (the command runs them; a fuzz target can feed the parser arbitrary arguments).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sonarod::viewer {

inline constexpr const char* DraftUsage =
    "usage: SonaroD --draft [--colour K] [-o OUT.sdw] [--force] [--] FILE\n";

struct DraftArguments {
  std::string file;    // the recording
  std::string output;  // the drawing file to write; empty: the recording's own drawing file
  int colour = 1;      // colour code of the drafted marks, 1..16
  bool force = false;  // replace the recording's own drawing file when it exists
};

// Parses the arguments after "--draft"; after "--" every argument is a file name. Nothing, with
// the reason in `error`, for an unknown option, a colour outside 1..16, -o without a name, no
// file or more than one.
std::optional<DraftArguments> parse_draft_arguments(const std::vector<std::string>& arguments,
                                                    std::string& error);

}  // namespace sonarod::viewer
