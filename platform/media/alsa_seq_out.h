// MIDI output to an ALSA sequencer port ("client:port", e.g. "128:0" or "FLUID Synth:0"), for
// hardware synthesisers and other programs.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/midi_out.h"

struct _snd_seq;

namespace sonarod::platform {

class AlsaSeqOut final : public MidiOut {
 public:
  // nullptr when there is no sequencer or `port` cannot be parsed or connected.
  static std::unique_ptr<AlsaSeqOut> open(const std::string& port);
  ~AlsaSeqOut() override;

  void short_message(std::uint32_t packed) override;
  std::string description() const override { return "ALSA " + port_; }

 private:
  AlsaSeqOut() = default;
  _snd_seq* seq_ = nullptr;
  int own_port_ = -1;
  std::string port_;
};

}  // namespace sonarod::platform
