// MIDI output: short messages packed as status | data1 << 8 | data2 << 16.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sonarod::platform {

constexpr std::uint32_t pack_short_message(int status, int data1, int data2 = 0) {
  return std::uint32_t(status & 0xFF) | (std::uint32_t(data1 & 0xFF) << 8) | (std::uint32_t(data2 & 0xFF) << 16);
}

class MidiOut {
 public:
  virtual ~MidiOut() = default;
  // Sends one short message. Messages whose data bytes exceed 127 are dropped, never sent.
  virtual void short_message(std::uint32_t packed) = 0;
  // What the output is, for the user ("FluidSynth (FluidR3_GM.sf2)", "ALSA 128:0").
  virtual std::string description() const = 0;
  // The level of the notes' sound, 1 the synthesiser's own level for this program (see
  // FluidSynthOut::LevelOneGain); an output to another synthesiser leaves the level to it.
  virtual void set_level(float /*level*/) {}
};

// True when `packed` is a channel message whose data bytes are all 0..127.
bool is_valid_short_message(std::uint32_t packed);

// Keeps every message, for tests.
class MidiRecorder final : public MidiOut {
 public:
  void short_message(std::uint32_t packed) override {
    if (is_valid_short_message(packed)) messages.push_back(packed);
  }
  std::string description() const override { return "recorder"; }
  std::vector<std::uint32_t> messages;
};

}  // namespace sonarod::platform
