// AudioOutput on Qt Multimedia: a QAudioSink in pull mode reading from our own QIODevice.
#pragma once

#include <memory>

#include "platform/audio_output.h"

namespace sonarod::platform {

// A new output on the default audio device, or nullptr when the machine has none.
std::unique_ptr<AudioOutput> make_qt_audio_output();

// The factory for AudioPlayer and the synthesiser: make_qt_audio_output.
AudioOutputFactory qt_audio_outputs();

}  // namespace sonarod::platform
