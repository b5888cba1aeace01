// The kinds of MIDI channel message the programs send and write: the high nibble of the status
// byte; the low nibble is the channel (0..15).
#pragma once

#include <cstdint>

namespace sonarod::common {

enum class MidiStatus : std::uint8_t {
  NoteOff = 0x80,
  NoteOn = 0x90,
  ControlChange = 0xB0,
  ProgramChange = 0xC0,
  PitchBend = 0xE0,
};

// The status byte of a message of `kind` on `channel` (0..15).
constexpr int midi_status(MidiStatus kind, int channel) {
  return int(kind) | (channel & 0x0F);
}
// The kind of a status byte (its channel left out).
constexpr MidiStatus midi_kind(int status) {
  return MidiStatus(status & 0xF0);
}

// Controllers the programs set.
inline constexpr int ChannelVolumeController = 7;
inline constexpr int ChannelVolumeFineController = 39;

}  // namespace sonarod::common
