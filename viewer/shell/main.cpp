// SonaroD: the viewer's entry point.
#include <iostream>
#include <string>
#include <vector>

#include "viewer/shell/analyze_command.h"

// Passes the arguments after a leading --analyze to the analysis command and exits with its
// result; any other start prints a hint and returns 2.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == "--analyze") {
    return sonaro::run_analyze_command({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  std::cerr << "SonaroD: the viewer's window is not built yet; use SonaroD --analyze FILE.wav...\n";
  return 2;
}
