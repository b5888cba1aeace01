#include "tools/song_render.h"

#include <fluidsynth.h>

#include <memory>

namespace sonarod::tools {

std::optional<std::vector<std::int16_t>> render_midi(const std::vector<std::uint8_t>& midi_file,
                                                     const std::string& soundfont, double sample_rate) {
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  const std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(new_fluid_settings(),
                                                                                     delete_fluid_settings);
  if (!settings) return std::nullopt;
  fluid_settings_setnum(settings.get(), "synth.sample-rate", sample_rate);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
  fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
  const std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(new_fluid_synth(settings.get()),
                                                                            delete_fluid_synth);
  if (!synth || fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED) return std::nullopt;
  const std::unique_ptr<fluid_player_t, decltype(&delete_fluid_player)> player(new_fluid_player(synth.get()),
                                                                               delete_fluid_player);
  if (!player || fluid_player_add_mem(player.get(), midi_file.data(), midi_file.size()) != FLUID_OK ||
      fluid_player_play(player.get()) != FLUID_OK) {
    return std::nullopt;
  }
  constexpr int Block = 1024;
  std::vector<std::int16_t> left(Block), right(Block);
  std::vector<std::int16_t> samples;
  auto render_block = [&] {
    fluid_synth_write_s16(synth.get(), Block, left.data(), 0, 1, right.data(), 0, 1);
    samples.insert(samples.end(), left.begin(), left.end());
  };
  while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) render_block();
  for (int i = 0; i < static_cast<int>(sample_rate) / Block + 1; ++i) render_block();
  return samples;
}

}  // namespace sonarod::tools
