/*
 * Tries the candidate paths in order and returns the first that is a regular file.
 */
#include "viewer/settings/data_files.h"

#include <filesystem>

#include "platform/files/program_folder.h"

namespace sonarod::viewer {

std::string find_data_file(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path folder = platform::program_folder();
  for (const fs::path& candidate : {fs::path(name), folder / name, folder / ".." / "share" / "SonaroD" / name}) {
    // With an error_code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  }
  return {};
}

}  // namespace sonarod::viewer
