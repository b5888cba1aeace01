#include "platform/media/fluid_synth_out.h"

#include "common/midi_status.h"
#include "platform/audio/audio_player.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>

namespace sonarod::platform {

using common::MidiStatus;

namespace {

bool readable(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

// FluidSynth prints its own warnings; keep the terminal quiet unless asked.
void quiet_fluidsynth() {
  static const bool done = [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
    return true;
  }();
  (void)done;
}

// Below this (−100 dBFS) the sound left after the last voice is no longer heard.
constexpr float QuietLevel = 1e-5f;
// The synthesiser rests after this many such frames in a row (93 ms): longer than the longest
// delay in FluidSynth's reverb and chorus, so no echo still on its way is cut off.
constexpr int QuietFramesBeforeRest = 4096;

}  // namespace

std::string find_soundfont() {
  if (const char* named = std::getenv("SONAROD_SOUNDFONT"); named != nullptr && readable(named)) return named;
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                           "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
    if (readable(path)) return path;
  }
  return {};
}

std::unique_ptr<FluidSynthOut> FluidSynthOut::open(const std::string& soundfont, AudioOutputFactory outputs) {
  if (!readable(soundfont)) return nullptr;
  quiet_fluidsynth();
  std::unique_ptr<FluidSynthOut> out(new FluidSynthOut());
  out->settings_ = new_fluid_settings();
  if (out->settings_ == nullptr) return nullptr;
  fluid_settings_setnum(out->settings_, "synth.sample-rate", StreamRate);
  fluid_settings_setint(out->settings_, "synth.threadsafe-api", 1);
  // Samples are loaded when a program first needs them, so start-up does not read the whole font.
  fluid_settings_setint(out->settings_, "synth.dynamic-sample-loading", 1);
  out->synth_ = new_fluid_synth(out->settings_);
  if (out->synth_ == nullptr || fluid_synth_sfload(out->synth_, soundfont.c_str(), 1) == FLUID_FAILED) {
    return nullptr;
  }
  out->set_level(1.0f);
  out->soundfont_ = soundfont;
  out->outputs_ = std::move(outputs);
  out->start_own_output();
  return out;
}

void FluidSynthOut::set_level(float level) {
  fluid_synth_set_gain(synth_, LevelOneGain * std::clamp(level, 0.0f, 4.0f));
}

FluidSynthOut::~FluidSynthOut() {
  if (host_ != nullptr) host_->set_mix_in(nullptr);
  own_output_.reset();
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void FluidSynthOut::start_own_output() {
  if (!outputs_ || own_output_ != nullptr) return;
  std::unique_ptr<AudioOutput> output = outputs_();
  // Its own stream has a time line of its own; nothing is ever timed on it.
  const auto render_alone = [this](float* out, int frames) {
    mix_into(out, frames, 2, own_frames_);
    own_frames_ += frames;
  };
  if (output != nullptr && output->start(2, render_alone)) {
    own_output_ = std::move(output);
  }
}

void FluidSynthOut::attach() {
  if (own_output_ != nullptr) own_output_->stop();
  own_output_.reset();
  attached_ = true;
}

void FluidSynthOut::detach() {
  attached_ = false;
  start_own_output();
}

void FluidSynthOut::short_message(std::uint32_t packed) {
  if (!is_valid_short_message(packed)) return;
  // While a stream renders the synthesiser, only that stream's thread touches it: the message
  // waits in the queue for the next block (where it would be heard anyway), so this thread never
  // holds the synthesiser's lock while the stream needs it.
  if (attached_ || (own_output_ != nullptr && !own_output_->failed())) {
    messages_.send_at(packed, std::numeric_limits<std::int64_t>::min());
    return;
  }
  apply(packed);
}

void FluidSynthOut::apply(std::uint32_t packed) {
  const int status = packed & 0xFF;
  const int channel = status & 0x0F;
  const int data1 = (packed >> 8) & 0x7F;
  const int data2 = (packed >> 16) & 0x7F;
  switch (common::midi_kind(status)) {
    case MidiStatus::NoteOff: fluid_synth_noteoff(synth_, channel, data1); break;
    case MidiStatus::NoteOn:
      // A note-on of velocity 0 is a note-off, as on every MIDI device.
      if (data2 == 0) {
        fluid_synth_noteoff(synth_, channel, data1);
      } else {
        fluid_synth_noteon(synth_, channel, data1, data2);
      }
      break;
    case MidiStatus::ControlChange: fluid_synth_cc(synth_, channel, data1, data2); break;
    case MidiStatus::ProgramChange: fluid_synth_program_change(synth_, channel, data1); break;
    case MidiStatus::PitchBend: fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7)); break;
    default: break;
  }
}

std::string FluidSynthOut::description() const {
  return "FluidSynth (" + std::filesystem::path(soundfont_).filename().string() + ")";
}

void FluidSynthOut::render(float* left, float* right, int frames) {
  fluid_synth_write_float(synth_, frames, left, 0, 1, right, 0, 1);
}

// The player times its messages on the thread that renders its stream, so they go straight into
// the store of that thread; the ring stays the user-interface thread's alone (short_message).
void FluidSynthOut::send_at(std::uint32_t packed, std::int64_t frame) {
  std::lock_guard lock(render_mutex_);
  messages_.place(packed, frame);
}

void FluidSynthOut::cancel_from(std::int64_t frame) {
  std::lock_guard lock(render_mutex_);
  messages_.cancel_placed_from(frame);
}

bool FluidSynthOut::render_piece(int frames, std::int64_t first_frame) {
  if (resting_) {
    // Nothing is due in this piece: it stays silent without rendering.
    if (messages_.next_due(first_frame + frames) >= first_frame + frames) return false;
    resting_ = false;
    quiet_frames_ = 0;
  }
  // The piece is rendered in runs that end where a message falls due.
  int done = 0;
  while (done < frames) {
    std::uint32_t packed = 0;
    while (messages_.take_due(first_frame + done, packed)) apply(packed);
    const std::int64_t next = messages_.next_due(first_frame + frames);
    const int end = static_cast<int>(std::clamp<std::int64_t>(next - first_frame, done + 1, frames));
    render(left_.data() + done, right_.data() + done, end - done);
    done = end;
  }
  note_quiet_piece(frames);
  return true;
}

void FluidSynthOut::note_quiet_piece(int frames) {
  float peak = 0.0f;
  for (int i = 0; i < frames; ++i) {
    peak = std::max({peak, std::abs(left_[std::size_t(i)]), std::abs(right_[std::size_t(i)])});
  }
  if (peak >= QuietLevel || fluid_synth_get_active_voice_count(synth_) > 0) {
    quiet_frames_ = 0;
    return;
  }
  quiet_frames_ += frames;
  resting_ = quiet_frames_ >= QuietFramesBeforeRest;
}

void FluidSynthOut::mix_into(float* out, int frames, int channels, std::int64_t first_frame) {
  std::lock_guard lock(render_mutex_);
  messages_.receive();
  for (int start = 0; start < frames; start += ScratchFrames) {
    const int piece = std::min(ScratchFrames, frames - start);
    if (!render_piece(piece, first_frame + start)) continue;
    for (int i = 0; i < piece; ++i) {
      float* frame = out + static_cast<std::size_t>(start + i) * channels;
      if (channels >= 2) {
        frame[0] += left_[std::size_t(i)];
        frame[1] += right_[std::size_t(i)];
      } else {
        frame[0] += 0.5f * (left_[std::size_t(i)] + right_[std::size_t(i)]);
      }
    }
  }
}

}  // namespace sonarod::platform
