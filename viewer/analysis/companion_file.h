// Names of the files that belong to a recording (its analysis cache and its drawing), beside it.
//
// A WAV file's keep the names they have always had: the extension replaced (song.wav: song.sac,
// song.sdw). Every other recording's take its whole name (song.mp3: song.mp3.sac, song.mp3.sdw),
// so that song.wav and song.mp3 in one folder never share a cache or a drawing.
#pragma once

#include <string>

namespace sonarod::viewer {

// For a file name ending in ".wav" (in any case) or without a full stop: `recording_path` with
// the text after the last full stop of its file name replaced by `extension` (".sac", ".sdw"), or
// `extension` appended. For any other name: `extension` appended to the whole name. Only the file
// name is looked at, never a full stop in a folder name.
std::string companion_path(const std::string& recording_path, const std::string& extension);

}  // namespace sonarod::viewer
