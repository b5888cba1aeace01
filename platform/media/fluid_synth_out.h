// The default MIDI output: an embedded FluidSynth synthesiser with a General MIDI SoundFont.
//
// The synthesiser has no audio driver of its own. While the audio player has a file open on a
// device it renders into the player's stream (fluid_synth_write_float from the stream's pull), so
// drawn notes are sample-aligned with the recording; the rest of the time it renders into a
// small stream of its own from the same output factory. Without any output device it still
// accepts messages and renders on request (tests read its sound with render()).
//
// Mixed into a stream, it rests while it has nothing to say: once no voice sounds and its reverb
// and chorus have died away below any hearing, it renders nothing until the next message is due
// (FluidSynth's effects otherwise run on silence at a cost like that of a sounding note).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/audio_output.h"
#include "platform/audio/midi_out.h"
#include "platform/audio/priority_mutex.h"
#include "platform/audio/timed_messages.h"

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

  // short_message comes from one thread (the user-interface thread); send_at, cancel_from and
  // mix_into from the thread that renders the stream it is mixed into, which neither waits for
  // the user-interface thread nor allocates.
  void short_message(std::uint32_t packed) override;
  std::string description() const override;
  // FluidSynth's gain at level 1: 7.5 times its own default of 0.2 (+17.5 dB), so that a drawn
  // note at velocity 100 stands out over a loud recording (at 0.2 a velocity-127 A4 peaked at
  // −21.5 dBFS, under the −15.6 dBFS a pop mix averages; now a velocity-100 A4 peaks near −10
  // dBFS); the stream's limiter keeps the sum below full scale.
  static constexpr float LevelOneGain = 1.5f;
  // Safe from any thread (the synthesiser's API is thread-safe); levels 0..4.
  void set_level(float level) override;

  void attach() override;
  void detach() override;
  void mix_into(float* out, int frames, int channels, std::int64_t first_frame) override;
  void send_at(std::uint32_t packed, std::int64_t frame) override;
  void cancel_from(std::int64_t frame) override;

  // Renders `frames` stereo frames (at StreamRate) into `left` and `right`.
  void render(float* left, float* right, int frames);
  // The player whose stream this synthesiser is mixed into; it is unhooked when the synthesiser goes.
  void set_host(AudioPlayer* player) { host_ = player; }
  // True while it rests (see the note at the top); for the rendering thread.
  bool resting() const { return resting_; }
  // True while its own stream plays to a device.
  bool audible_alone() const { return own_output_ != nullptr; }

 private:
  FluidSynthOut() = default;
  void start_own_output();
  // Plays one short message on the synthesiser now.
  void apply(std::uint32_t packed);
  // Renders `frames` (at most ScratchFrames) into the scratch buffers, applying the messages
  // due on the way at their frames; `first_frame` is the stream frame of the first.
  // False (nothing rendered, the buffers untouched) while the synthesiser rests.
  bool render_piece(int frames, std::int64_t first_frame);
  // Notes whether the piece just rendered was silent with no voice left, and rests after enough.
  void note_quiet_piece(int frames);

  static constexpr int ScratchFrames = 1024;

  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  std::string soundfont_;
  AudioOutputFactory outputs_;
  std::unique_ptr<AudioOutput> own_output_;
  // The scratch buffers and the receiving side of the timed messages: one rendering thread at a
  // time (the player's stream or the synthesiser's own; they hand over when it is attached).
  PriorityMutex render_mutex_;
  std::array<float, ScratchFrames> left_{}, right_{};
  std::int64_t own_frames_ = 0;  // frames rendered into its own stream (by its pulling thread only)
  // The rendering thread's: frames rendered in a row without a voice and below QuietLevel, and
  // whether it rests.
  int quiet_frames_ = 0;
  bool resting_ = false;
  TimedMessages messages_;
  AudioPlayer* host_ = nullptr;
  std::atomic<bool> attached_{false};  // a player's stream renders the synthesiser
};

}  // namespace sonarod::platform
