// Names of the files that belong to a WAV file: the same path with another extension.
#pragma once

#include <string>

namespace sonarod::viewer {

// `wav_path` with the text after the last full stop of its file name replaced by `extension`
// (".sac", ".sdw"); a file name without a full stop gets `extension` appended. Only the file
// name is looked at, never a full stop in a folder name.
std::string companion_path(const std::string& wav_path, const std::string& extension);

}  // namespace sonarod::viewer
