// The program's private modules: shared objects of its own, loaded at first use, so that a
// command that never decodes, stretches or opens a window never maps the libraries behind them.
//
// A module is looked for only where the program itself lives: an installed program (../share/SonaroD
// beside its folder) in its private library folder (lib/SonaroD under the prefix, as installed);
// any other beside the executable, and a program run from inside the build tree (the tests, the
// benchmarks) in the build's module folder. Never in the current folder or a folder the environment
// names. A module is loaded with every symbol bound at once (a missing one fails the load, not a
// later call) and stays loaded for the rest of the process.
#pragma once

#include <filesystem>
#include <string>

namespace sonarod::platform {

// Where the module file `file_name` is looked for (the file need not exist).
std::filesystem::path private_module_path(const std::string& file_name);

// Loads the module `file_name` (at most once per process) and gives its function `entry`; null
// when either cannot be had, with the reason (the path and the loader's message) in `error`.
void* private_module_entry(const std::string& file_name, const char* entry, std::string& error);

}  // namespace sonarod::platform
