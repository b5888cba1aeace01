// `SonaroD --analyze [--threads N] [--] FILE...`: pre-analyses recordings without a window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sonarod::viewer {

// For each file: takes its valid cache, or analyses it, normalises the levels and writes the cache
// beside it, printing the progress texts on `out` and the messages on `err`. `--threads N` sets the
// number of analysis threads (default: all cores). `arguments` are those
// after "--analyze". Returns the exit status: 0 when every file ends with a valid cache beside it,
// 1 when one does not, 2 for a usage error.
int run_analyze_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace sonarod::viewer
