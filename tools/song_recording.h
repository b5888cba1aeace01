// The recording of a test song as a measurement opens it: rendered with FluidSynth to a WAV file,
// and for the songs handed over as MP3 encoded at 128 kb/s, kept in a folder for later runs.
#pragma once

#include <string>

#include "tools/song_sound.h"
#include "tools/test_song.h"

namespace sonarod::tools {

// The path of the song's recording in `folder` rendered with `sound` (recipe name + ".wav", or
// ".mp3"; with a sound other than the default, its name before the extension), rendered and
// encoded when it is not there yet; empty when rendering or encoding failed.
std::string song_recording(const TestSong& song, const std::string& folder, const SongSound& sound);

// Encodes `wav` as MP3 at 128 kb/s with the ffmpeg tool (its arguments passed as they are, no
// shell), through a temporary name so that an interrupted run leaves no half file to reuse. False
// when the tool is missing or fails.
bool encode_mp3(const std::string& wav, const std::string& mp3);

}  // namespace sonarod::tools
