#include "viewer/analysis/companion_file.h"

namespace sonarod::viewer {

std::string companion_path(const std::string& wav_path, const std::string& extension) {
  const std::size_t name_start =
      wav_path.find_last_of('/') == std::string::npos ? 0 : wav_path.find_last_of('/') + 1;
  const std::size_t dot = wav_path.find_last_of('.');
  if (dot == std::string::npos || dot < name_start) return wav_path + extension;
  return wav_path.substr(0, dot) + extension;
}

}  // namespace sonarod::viewer
