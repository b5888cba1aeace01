/*
 * Joins the program's name and SONAROD_VERSION into one line of text.
 */
#include "viewer/app/command_line_help.h"

namespace sonarod::viewer {

std::string version_text() {
  return std::string("SonaroD ") + SONAROD_VERSION + "\n";
}

}  // namespace sonarod::viewer
