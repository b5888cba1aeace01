// Rendering a Standard MIDI File with FluidSynth, as fast as the processor allows, for tests and
// measurements that need a recording of known notes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonarod::tools {

// Plays `midi_file` through FluidSynth with `soundfont` at `sample_rate` (44100 Hz unless asked)
// and returns the left channel as 16-bit samples, from the first tick until one second after the last event (the reverb's tail).
// Reverb and chorus are on, as in FluidSynth's defaults; the file's controller 91 decides how
// much of each channel reaches the reverb. Samples rendered at 44100 × 2^(−c / 1200) Hz and played
// at 44100 Hz sound every note c cents higher (and the song that much faster). Nothing when FluidSynth cannot load the SoundFont or
// the file.
std::optional<std::vector<std::int16_t>> render_midi(const std::vector<std::uint8_t>& midi_file,
                                                     const std::string& soundfont,
                                                     double sample_rate = 44100.0);

}  // namespace sonarod::tools
