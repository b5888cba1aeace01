/*
 * Tries ALSA first and falls through to the synthesiser; the first output that opens is the
 * caller's to own.
 */
#include "platform/media/midi_out_factory.h"

#include "platform/media/alsa_seq_out.h"
#include "platform/audio/audio_player.h"
#include "platform/media/fluid_synth_out.h"

namespace sonarod::platform {

std::unique_ptr<MidiOut> open_midi_out(const std::string& port, AudioPlayer* player, AudioOutputFactory outputs) {
  if (!port.empty()) {
    if (auto alsa = AlsaSeqOut::open(port)) return alsa;
  }
  auto synth = FluidSynthOut::open(find_soundfont(), std::move(outputs));
  if (synth == nullptr) return nullptr;
  if (player != nullptr) {
    // Each gets a plain pointer to the other; neither call hands over ownership.
    player->set_mix_in(synth.get());
    synth->set_host(player);
  }
  return synth;
}

}  // namespace sonarod::platform
