// Opening the viewer's MIDI output.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_output.h"
#include "platform/audio/midi_out.h"

namespace sonarod::platform {

class AudioPlayer;

// The MIDI output for the viewer. `port` ("client:port", the settings' [MIDI] Port) selects an
// ALSA sequencer port; empty, or a port that cannot be opened, gives the embedded synthesiser,
// which is mixed into `player`'s stream when `player` is given and otherwise plays through its
// own stream from `outputs`. nullptr when neither can be opened: the viewer runs without MIDI.
std::unique_ptr<MidiOut> open_midi_out(const std::string& port, AudioPlayer* player, AudioOutputFactory outputs);

}  // namespace sonarod::platform
