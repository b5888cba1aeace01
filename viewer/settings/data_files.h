// Where the optional start-up data files (loudness.dat, Sonarofont.bmp, Sonarocolor.bmp) are
// found: the current directory first, then beside the program, then in the installed share folder
// (../share/SonaroD from the program's folder), so that a program started from a desktop menu
// finds them too.
#pragma once

#include <string>

namespace sonarod::viewer {

// Path of the first existing file called `name`, or empty when there is none.
std::string find_data_file(const std::string& name);

}  // namespace sonarod::viewer
