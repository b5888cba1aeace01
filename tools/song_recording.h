// The recording of a test song as a measurement opens it: rendered with FluidSynth to a WAV file,
// and for the songs handed over as MP3 encoded at 128 kb/s, kept in a folder for later runs.
#pragma once

#include <string>

#include "tools/test_song.h"

namespace sonarod::tools {

// The path of the song's recording in `folder` (recipe name + ".wav", or ".mp3"), rendered and
// encoded when it is not there yet; empty when rendering or encoding failed.
std::string song_recording(const TestSong& song, const std::string& folder, const std::string& soundfont);

}  // namespace sonarod::tools
