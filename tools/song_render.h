// Rendering a Standard MIDI File with FluidSynth, as fast as the processor allows, for tests and
// measurements that need a recording of known notes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonarod::tools {

// A note-on the player sent to the synthesiser: channel (0..15), key, and the sample it sounded from.
struct PlayedNote {
  int channel = 0;
  int key = 0;
  std::int64_t sample = 0;
};

// Plays `midi_file` through FluidSynth with `soundfont` at 44100 Hz and returns the left channel as
// 16-bit samples, from the first tick until one second after the last event (the reverb's tail).
// Reverb and chorus are on, as in FluidSynth's defaults; the file's controller 91 decides how
// much of each channel reaches the reverb. Nothing when FluidSynth cannot load the SoundFont or
// the file. When `played` is given, every note-on the player sent is added to it in order.
std::optional<std::vector<std::int16_t>> render_midi(const std::vector<std::uint8_t>& midi_file,
                                                     const std::string& soundfont,
                                                     std::vector<PlayedNote>* played = nullptr);

}  // namespace sonarod::tools
