/*
 * Derives the name of a companion file from a recording's path by text alone, without touching the
 * disk.
 */
#include "viewer/analysis/companion_file.h"

#include <algorithm>
#include <cctype>

namespace sonarod::viewer {

std::string companion_path(const std::string& recording_path, const std::string& extension) {
  const std::size_t slash = recording_path.find_last_of('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = recording_path.find_last_of('.');
  // In my.songs/take the last full stop lies before the name, so the result is my.songs/take.sac.
  if (dot == std::string::npos || dot < name_start) return recording_path + extension;
  std::string suffix = recording_path.substr(dot);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
  if (suffix != ".wav") return recording_path + extension;
  return recording_path.substr(0, dot) + extension;
}

}  // namespace sonarod::viewer
