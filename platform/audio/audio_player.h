// The audio player as the devices see it: a stream that a sound source (the embedded
// synthesiser) can be mixed into. The viewer's player (viewer/playback/audio_player.h) is one;
// the synthesiser knows its host only through this, so that it can leave the stream when it goes.
#pragma once

#include "platform/audio/audio_output.h"

namespace sonarod::platform {

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  // The source mixed into the stream from now on (nullptr: none). Once it returns, the stream
  // no longer mixes in a source it held before, so that one may play on its own output or go.
  virtual void set_mix_in(StreamMixIn* mix_in) = 0;
};

}  // namespace sonarod::platform
