// `SonaroD --tuning [--] FILE...`: prints each recording's tuning without a window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sonarod::viewer {

// For each file, one line on `out`: "FILE<TAB>+38.2 cents<TAB>A4 = 449.8 Hz". A file that cannot be
// read, or holds no pitched sound, gets "SonaroD: FILE: message" on `err` instead, and the other
// files are still done. `arguments` are those after "--tuning". Returns the exit status: 0 when
// every file was estimated, 1 when one was not, 2 for a usage error.
int run_tuning_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace sonarod::viewer
