// The default MIDI output: an embedded FluidSynth synthesiser with a General MIDI SoundFont.
//
// The synthesiser has no audio driver of its own. While the audio player has a file open on a
// device it renders into the player's stream (fluid_synth_write_float from the stream's pull), so
// drawn notes are sample-aligned with the recording; the rest of the time it renders into a
// small stream of its own from the same output factory. Without any output device it still
// accepts messages and renders on request (tests read its sound with render()).
#pragma once

#include <memory>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/midi_out.h"
#include "platform/audio/priority_mutex.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace sonarod::platform {

class AudioPlayer;

// The SoundFont to use: $SONAROD_SOUNDFONT when it names a readable file, else the first readable
// one of /usr/share/sounds/sf2/default-GM.sf2, FluidR3_GM.sf2, TimGM6mb.sf2; empty when none.
std::string find_soundfont();

class FluidSynthOut final : public MidiOut, public StreamMixIn {
 public:
  // Loads `soundfont`; nullptr when FluidSynth or the SoundFont cannot be loaded. `outputs` makes
  // the synthesiser's own stream (none: it only renders when asked or when mixed in).
  static std::unique_ptr<FluidSynthOut> open(const std::string& soundfont, AudioOutputFactory outputs = {});
  ~FluidSynthOut() override;

  void short_message(std::uint32_t packed) override;
  std::string description() const override;

  void attach() override;
  void detach() override;
  void mix_into(float* out, int frames, int channels, std::int64_t first_frame) override;
  void send_at(std::uint32_t packed, std::int64_t frame) override;
  void cancel_from(std::int64_t frame) override;

  // Renders `frames` stereo frames (at StreamRate) into `left` and `right`.
  void render(float* left, float* right, int frames);
  // The player whose stream this synthesiser is mixed into; it is unhooked when the synthesiser goes.
  void set_host(AudioPlayer* player) { host_ = player; }
  // True while its own stream plays to a device.
  bool audible_alone() const { return own_output_ != nullptr; }

 private:
  FluidSynthOut() = default;
  void start_own_output();
  // Plays one short message on the synthesiser now.
  void apply(std::uint32_t packed);
  // Removes and returns the queued messages due at or before `frame`, oldest first.
  std::vector<std::uint32_t> take_due(std::int64_t frame);
  // The frame of the first queued message, or `otherwise` when none is queued.
  std::int64_t next_due(std::int64_t otherwise);

  struct TimedMessage {
    std::int64_t frame;
    std::uint32_t packed;
  };

  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  std::string soundfont_;
  AudioOutputFactory outputs_;
  std::unique_ptr<AudioOutput> own_output_;
  std::vector<float> left_, right_;
  PriorityMutex render_mutex_;  // the scratch buffers
  std::int64_t own_frames_ = 0;  // frames rendered into its own stream (by its pulling thread only)
  PriorityMutex queue_mutex_;
  std::vector<TimedMessage> queue_;  // by frame, in the order sent within a frame
  AudioPlayer* host_ = nullptr;
  std::atomic<bool> attached_{false};  // a player's stream renders the synthesiser
};

}  // namespace sonarod::platform
