// The English names of the 128 General MIDI instruments, as a score names its parts.
#pragma once

#include <cstdint>
#include <string_view>

namespace sonarod::converter {

// The name of General MIDI program `program` (0..127); "Acoustic Grand Piano" for any other value,
// as the MIDI file then plays program 0.
std::string_view general_midi_instrument(std::uint8_t program);

}  // namespace sonarod::converter
