#include "platform/audio/midi_out.h"

#include "common/midi_status.h"

namespace sonarod::platform {

bool is_valid_short_message(std::uint32_t packed) {
  const std::uint32_t status = packed & 0xFF;
  // Below a note-off: a data byte, not a status; from 0xF0 on: system messages.
  if (status < std::uint32_t(common::MidiStatus::NoteOff) || status >= 0xF0) return false;
  return ((packed >> 8) & 0x80) == 0 && ((packed >> 16) & 0x80) == 0 && (packed >> 24) == 0;
}

}  // namespace sonarod::platform
