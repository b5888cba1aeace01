/*
 * Drives a FluidSynth player and synthesiser from a MIDI file in memory, block by block, and
 * gathers the sound in one sample buffer. The player's clock is the number of samples rendered, so
 * the loop sets its own pace. When the caller wants the notes, pass_on sees each event on its way
 * and takes that same buffer's length as the time of a note-on.
 */
#include "tools/song_render.h"

#include <fluidsynth.h>

#include <memory>

namespace sonarod::tools {
namespace {

struct Listener {
  fluid_synth_t* synth;
  std::vector<PlayedNote>* played;
  const std::vector<std::int16_t>* samples;  // rendered so far: the player runs at each block's start
};

// Passes each event on to the synthesiser, noting the note-ons with the sample they start at.
int pass_on(void* data, fluid_midi_event_t* event) {
  const auto* listener = static_cast<Listener*>(data);
  // A note-on with velocity 0 is a note-off in MIDI and is not recorded.
  if (fluid_midi_event_get_type(event) == 0x90 && fluid_midi_event_get_velocity(event) > 0) {
    listener->played->push_back({fluid_midi_event_get_channel(event), fluid_midi_event_get_key(event),
                                 std::int64_t(listener->samples->size())});
  }
  return fluid_synth_handle_midi_event(listener->synth, event);
}

}  // namespace

std::optional<std::vector<std::int16_t>> render_midi(const std::vector<std::uint8_t>& midi_file,
                                                     const std::string& soundfont, std::vector<PlayedNote>* played) {
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  // Settings, synthesiser and player are declared in this order so that they are deleted in
  // reverse: each one uses those before it.
  const std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(new_fluid_settings(),
                                                                                     delete_fluid_settings);
  if (!settings) return std::nullopt;
  fluid_settings_setnum(settings.get(), "synth.sample-rate", 44100.0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
  fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
  const std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(new_fluid_synth(settings.get()),
                                                                            delete_fluid_synth);
  if (!synth || fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED) return std::nullopt;
  const std::unique_ptr<fluid_player_t, decltype(&delete_fluid_player)> player(new_fluid_player(synth.get()),
                                                                               delete_fluid_player);
  std::vector<std::int16_t> samples;
  Listener listener{synth.get(), played, &samples};
  // The callback replaces the player's own delivery, so pass_on has to forward the event or
  // nothing would sound.
  if (player && played != nullptr) fluid_player_set_playback_callback(player.get(), pass_on, &listener);
  if (!player || fluid_player_add_mem(player.get(), midi_file.data(), midi_file.size()) != FLUID_OK ||
      fluid_player_play(player.get()) != FLUID_OK) {
    return std::nullopt;
  }
  // Noting the note-ons renders in the synthesiser's own blocks of 64 samples, so that each is
  // placed to within 1.5 ms.
  const std::size_t Block = played != nullptr ? 64 : 1024;
  std::vector<std::int16_t> left(Block), right(Block);
  auto render_block = [&] {
    // FluidSynth writes both channels; only the left is kept.
    fluid_synth_write_s16(synth.get(), int(Block), left.data(), 0, 1, right.data(), 0, 1);
    samples.insert(samples.end(), left.begin(), left.end());
  };
  while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) render_block();
  // The division rounds down, so one block is added to cover a full second: 690 blocks of 64 are
  // 44160 samples.
  for (std::size_t i = 0; i < 44100 / Block + 1; ++i) render_block();
  return samples;
}

}  // namespace sonarod::tools
