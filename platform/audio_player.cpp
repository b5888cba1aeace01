/*
 * Plays a recording by mapping frames of the output stream to frames of the file through a list of
 * change points. Commands add a change point at the head of the stream; render(), called by the
 * output as it pulls, follows the newest one, while position_ms() looks up the one the device has
 * reached. mutex_ guards this state between them, and change(), head_frame() and file_frame_at()
 * expect it to be held already. Without an output, the clock stands in for the count of rendered
 * frames.
 */
#include "platform/audio_player.h"

#include <algorithm>
#include <cmath>

#include "platform/message_sink.h"

namespace sonarod::platform {

namespace {

constexpr const char* CannotOpenText = "再生するファイルを開けません: ";
constexpr const char* UnsupportedText = "このファイルは再生できない形式です: ";

}  // namespace

// Only a reference to the clock is kept, so the clock has to outlive the player.
AudioPlayer::AudioPlayer(const Clock& clock, AudioOutputFactory outputs)
    : clock_(clock), outputs_(std::move(outputs)) {}

// The render callback holds `this`, so the output has to stop before the members go.
AudioPlayer::~AudioPlayer() { close(); }

// The old source is detached before the pointer changes, because detach_mix_in() reads mix_in_ to
// know whom to hand its output back to. Null just removes the source.
void AudioPlayer::set_mix_in(StreamMixIn* mix_in) {
  detach_mix_in();
  {
    std::lock_guard lock(mutex_);
    mix_in_ = mix_in;
  }
  if (output_ != nullptr) attach_mix_in();
}

void AudioPlayer::attach_mix_in() {
  // mix_in_ is only written on this thread, so reading it unlocked here is safe.
  if (mix_in_ == nullptr) return;
  // Its own output stops first, then the stream takes it in: it never plays on both.
  mix_in_->attach();
  std::lock_guard lock(mutex_);
  mix_in_attached_ = true;
}

void AudioPlayer::detach_mix_in() {
  StreamMixIn* detached = nullptr;
  {
    // Once this lock is released no render is inside mix_into() nor will start one, so the
    // mix-in can take its own output back (or be destroyed) without being heard twice.
    std::lock_guard lock(mutex_);
    if (mix_in_attached_) detached = mix_in_;
    mix_in_attached_ = false;
  }
  if (detached != nullptr) detached->detach();
}

int AudioPlayer::open(const std::string& path) {
  // Closing first means a failed open leaves the player closed, not on the previous file.
  close();
  const PcmOpenResult opened = file_.open(path);
  if (opened != PcmOpenResult::Ok) {
    const bool missing = opened == PcmOpenResult::CannotOpen;
    show_message((missing ? CannotOpenText : UnsupportedText) + path);
    return finish(missing ? PlayerCannotOpen : PlayerUnsupported);
  }
  const PcmFormat& format = file_.format();
  {
    std::lock_guard lock(mutex_);
    // At least two channels, so that render() can put a mono file on both sides.
    out_channels_ = std::max(2, format.channel_count);
    // Multiplies before dividing to keep precision: 480000 frames at 48000 Hz become 441000 stream
    // frames.
    length_frames_ = format.frame_count * StreamRate / format.sample_rate;
    written_ = 0;
    origin_us_ = clock_.now_us();
    // One paused change point at 0 lets pause() and resume() use back() without a check.
    segments_.assign(1, Segment{0, 0, false});
  }
  if (outputs_) {
    std::unique_ptr<AudioOutput> output = outputs_();
    // The output may pull its first block inside start(), so no lock is held here.
    if (output != nullptr && output->start(out_channels_, [this](float* out, int frames) { render(out, frames); })) {
      output_ = std::move(output);
    }
  }
  if (output_ == nullptr) {
    // Silent: the clock is the stream.
    std::lock_guard lock(mutex_);
    // Stream frame 0 moves to now, so time spent trying to start an output is not counted.
    origin_us_ = clock_.now_us();
  } else {
    attach_mix_in();
  }
  return finish(PlayerOk);
}

void AudioPlayer::close() {
  // Called without the lock: render() takes it, so an output that waits in stop() for a running
  // block would deadlock.
  if (output_ != nullptr) output_->stop();
  detach_mix_in();
  output_.reset();
  std::lock_guard lock(mutex_);
  file_.close();
  segments_.clear();
  length_frames_ = 0;
  written_ = 0;
}

std::int64_t AudioPlayer::clock_frames() const {
  return (clock_.now_us() - origin_us_) * StreamRate / 1000000;
}

std::int64_t AudioPlayer::head_frame() const { return output_ != nullptr ? written_ : clock_frames(); }

// Finds the last change point at or before `stream_frame` and counts on from it if running. With
// {0, 0, paused} and {1000, 44100, running}, stream frame 1500 gives 44100 + 500 = 44600. The
// clamp holds the position at the end of the file.
std::int64_t AudioPlayer::file_frame_at(std::int64_t stream_frame) const {
  if (segments_.empty()) return 0;
  auto segment = segments_.begin();
  for (auto next = segment + 1; next != segments_.end() && next->stream_frame <= stream_frame; ++next) {
    segment = next;
  }
  std::int64_t frame = segment->file_frame;
  if (segment->running) frame += std::max<std::int64_t>(0, stream_frame - segment->stream_frame);
  return std::clamp<std::int64_t>(frame, 0, length_frames_);
}

void AudioPlayer::change(std::int64_t file_frame, bool running) {
  const std::int64_t head = head_frame();
  const std::int64_t played = output_ != nullptr ? std::min(output_->played_frames(), written_) : head;
  // Change points the device has played past are no longer needed, except the one in effect.
  while (segments_.size() >= 2 && segments_[1].stream_frame <= played) segments_.pop_front();
  const Segment segment{head, std::clamp<std::int64_t>(file_frame, 0, length_frames_), running};
  // A second command before the next block replaces the first, which no rendered frame has used;
  // this keeps stream frames strictly increasing.
  if (!segments_.empty() && segments_.back().stream_frame == head) {
    segments_.back() = segment;
  } else {
    segments_.push_back(segment);
  }
}

int AudioPlayer::play(int from_ms) {
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return finish(PlayerNotOpen);
  // Widened to 64 bits before multiplying, so large positions do not overflow: 1500 ms gives frame
  // 66150.
  change(std::int64_t{std::max(from_ms, 0)} * StreamRate / 1000, true);
  return finish(PlayerOk);
}

int AudioPlayer::play() {
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return finish(PlayerNotOpen);
  // Continues from the head, not from what has been heard, so sound already buffered is neither
  // repeated nor skipped.
  change(file_frame_at(head_frame()), true);
  return finish(PlayerOk);
}

int AudioPlayer::pause() {
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return finish(PlayerNotOpen);
  if (segments_.back().running) change(file_frame_at(head_frame()), false);
  return finish(PlayerOk);
}

int AudioPlayer::resume() {
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return finish(PlayerNotOpen);
  if (!segments_.back().running) change(file_frame_at(head_frame()), true);
  return finish(PlayerOk);
}

// is_playing() has released the lock by the time pause() or resume() takes it; the mutex is not
// recursive.
int AudioPlayer::pause_or_resume() { return is_playing() ? pause() : resume(); }

int AudioPlayer::stop() { return pause(); }

bool AudioPlayer::is_playing() const {
  std::lock_guard lock(mutex_);
  // The newest change point answers, so a pause shows here at once even while buffered sound still
  // plays.
  return !segments_.empty() && segments_.back().running;
}

int AudioPlayer::position_ms() const {
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return 0;
  const std::int64_t played =
      output_ != nullptr ? std::min(output_->played_frames(), written_) : clock_frames();
  // To the nearest ms, so that a clock moved by whole ms reads back exactly.
  return static_cast<int>((file_frame_at(played) * 1000 + StreamRate / 2) / StreamRate);
}

int AudioPlayer::length_ms() const {
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return 0;
  const PcmFormat& format = file_.format();
  return static_cast<int>(format.frame_count * 1000 / format.sample_rate);
}

void AudioPlayer::render(float* out, int frames) {
  std::lock_guard lock(mutex_);
  if (file_.is_open() && !segments_.empty()) {
    const Segment& segment = segments_.back();
    const std::int64_t start = segment.file_frame + (segment.running ? written_ - segment.stream_frame : 0);
    // When paused or past the end nothing is written, and the zeroed buffer stays silent.
    if (segment.running && start < length_frames_) {
      const PcmFormat& format = file_.format();
      const int in_channels = format.channel_count;
      const int count = static_cast<int>(std::min<std::int64_t>(frames, length_frames_ - start));
      constexpr float scale = 1.0f / 32768.0f;
      const auto put = [&](int i, int channel, float value) {
        out[static_cast<std::size_t>(i) * out_channels_ + channel] = value;
        if (in_channels == 1) out[static_cast<std::size_t>(i) * out_channels_ + 1] = value;
      };
      if (format.sample_rate == StreamRate) {
        pcm_.resize(static_cast<std::size_t>(count) * in_channels);
        file_.read(start, count, pcm_.data());
        for (int i = 0; i < count; ++i) {
          for (int c = 0; c < in_channels; ++c) put(i, c, pcm_[std::size_t(i) * in_channels + c] * scale);
        }
      } else {
        // Linear interpolation between the file's samples.
        const double step = double(format.sample_rate) / StreamRate;
        const double first = start * step;
        const std::int64_t base = static_cast<std::int64_t>(std::floor(first));
        // Room for the fraction at the start and for the right-hand neighbour of the last sample.
        // At 22050 Hz the step is 0.5: 441 frames from start 3 give first 1.5, base 1 and span
        // 223, and the last frame lies at 220.5, between samples 220 and 221 of the buffer.
        const int span = static_cast<int>(std::ceil(count * step)) + 2;
        pcm_.resize(static_cast<std::size_t>(span) * in_channels);
        file_.read(base, span, pcm_.data());
        for (int i = 0; i < count; ++i) {
          const double at = first + i * step - double(base);
          // Keeps k + 1 inside the buffer.
          const int k = std::min(static_cast<int>(at), span - 2);
          const float t = static_cast<float>(at - k);
          for (int c = 0; c < in_channels; ++c) {
            const float a = pcm_[std::size_t(k) * in_channels + c];
            const float b = pcm_[std::size_t(k + 1) * in_channels + c];
            put(i, c, (a + (b - a) * t) * scale);
          }
        }
      }
    }
  }
  // Runs while the recording is paused too, and under the lock, which is what detach_mix_in()
  // relies on.
  if (mix_in_ != nullptr && mix_in_attached_) mix_in_->mix_into(out, frames, out_channels_);
  // Counts silent frames as well, since this is the time base of the change points.
  written_ += frames;
}

}  // namespace sonarod::platform
