// AudioOutput on the desktop's sound server through the PulseAudio client library: PulseAudio
// itself, or PipeWire's PulseAudio server, which speaks the same protocol.
#pragma once

#include <memory>

#include "platform/audio/audio_output.h"

namespace sonarod::platform {

// A new output for the server's default sink. Its start() returns at once: false when no server
// can be tried at all, else true while the connection is made on the client library's thread
// (connecting()); a server that refuses or never answers shows as failed() and
// failed_unreached(). A server is never started for us.
std::unique_ptr<AudioOutput> make_pulse_audio_output();

// The factory for AudioPlayer and the synthesiser: make_pulse_audio_output.
AudioOutputFactory pulse_audio_outputs();

}  // namespace sonarod::platform
