#include "viewer/playback/stream_renderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace sonarod::viewer {

using platform::StreamRate;

platform::PcmOpenResult StreamRenderer::open(const std::string& path) {
  close();
  const platform::PcmOpenResult opened = file_.open(path);
  if (opened != platform::PcmOpenResult::Ok) return opened;
  const platform::PcmFormat& format = file_.format();
  out_channels_ = std::max(2, format.channel_count);
  length_frames_ = format.frame_count * StreamRate / format.sample_rate;
  // A block's samples at the file's rate, with the two more that interpolation reads.
  const double step = static_cast<double>(format.sample_rate) / StreamRate;
  const auto span = static_cast<std::size_t>(std::ceil(BlockFrames * step)) + 2;
  pcm_.assign(span * static_cast<std::size_t>(format.channel_count), 0);
  partner_.assign(static_cast<std::size_t>(LoopCrossfadeFrames) * out_channels_, 0.0f);
  fading_.assign(static_cast<std::size_t>(ChangeFadeFrames) * out_channels_, 0.0f);
  fading_at_ = ChangeFadeFrames;
  return opened;
}

void StreamRenderer::close() {
  file_.close();
  length_frames_ = 0;
  course_ = {};
  stretcher_ = nullptr;
}

void StreamRenderer::restart(const PlayCourse& course, platform::TimeStretcher* stretcher) {
  commands_.reset();
  limiter_gain_ = 1.0f;
  course_ = course;
  course_frame_ = 0;
  written_ = 0;
  fading_at_ = ChangeFadeFrames;
  stretcher_ = stretcher;
  rendered_frames_.store(0, std::memory_order_relaxed);
  placed_through_.store(0, std::memory_order_relaxed);
  commands_taken_.store(0, std::memory_order_relaxed);
  start_course();
}

void StreamRenderer::set_mix_in(platform::StreamMixIn* mix_in) {
  std::lock_guard lock(mix_gate_);
  mix_in_ = mix_in;
}

void StreamRenderer::take_commands(std::int64_t head, platform::StreamMixIn* mix_in) {
  bool new_course = false;
  bool kept = false;
  while (const StreamCommand* command = commands_.front()) {
    // The sound of the course as it was is kept before anything changes it (a new stretcher too).
    if (command->kind != StreamCommand::Kind::Note && !kept) {
      keep_fading_sound();
      kept = true;
    }
    switch (command->kind) {
      case StreamCommand::Kind::Course:
        course_ = command->course;
        course_frame_ = head;
        new_course = true;
        placed_frames_[command->change_id % QueueCapacity].store(head, std::memory_order_relaxed);
        placed_through_.store(command->change_id, std::memory_order_release);
        // Notes timed on the old course of the recording no longer fit from the head on.
        if (mix_in != nullptr) mix_in->cancel_from(head);
        break;
      case StreamCommand::Kind::Note:
        if (mix_in != nullptr) {
          const CourseSegment segment{course_frame_, course_};
          mix_in->send_at(command->packed,
                          stream_frame_of_next_pass(segment, command->file_frame, command->heard_frame, head));
        }
        break;
      case StreamCommand::Kind::Stretcher:
        stretcher_ = command->stretcher;
        break;
    }
    commands_taken_.fetch_add(1, std::memory_order_release);
    // Only now may the sender reuse the slot and this change's number.
    commands_.pop();
  }
  if (new_course) {
    start_course();
    // A course that starts at the recording's own beginning after silence needs no fade-in: nothing
    // is cut there, and its first frame is the recording's first, as loud as it is.
    if (kept && course_.running && course_.start == 0 &&
        std::all_of(fading_.begin(), fading_.end(), [](float sample) { return sample == 0.0f; })) {
      fading_at_ = ChangeFadeFrames;
    }
  }
}

void StreamRenderer::start_course() {
  // A new course: from its start, the stretcher fed with what leads up to it.
  course_input_ = 0;
  if (course_.stretched() && stretcher_ != nullptr && course_.running && file_.is_open()) {
    std::int64_t before = course_.start - stretcher_->pad_frames(course_.speed, course_.semitones);
    stretcher_->restart(course_.speed, course_.semitones, [&](float* pad, int n) {
      read_recording(before, n, pad);
      before += n;
    });
  }
}

void StreamRenderer::keep_fading_sound() {
  if (!file_.is_open() || fading_.empty()) return;
  std::fill(fading_.begin(), fading_.end(), 0.0f);
  render_course(fading_.data(), ChangeFadeFrames);
  crossfade(fading_.data(), ChangeFadeFrames);
  fading_at_ = 0;
}

void StreamRenderer::crossfade(float* out, int frames) {
  const int n = std::min(frames, ChangeFadeFrames - fading_at_);
  for (int i = 0; i < n; ++i, ++fading_at_) {
    // Raised-cosine weights: they sum to 1 and neither jumps at either end.
    const float w = 0.5f - 0.5f * std::cos(static_cast<float>(M_PI) * (static_cast<float>(fading_at_) + 0.5f) /
                                           static_cast<float>(ChangeFadeFrames));
    const float* old = fading_.data() + static_cast<std::size_t>(fading_at_) * out_channels_;
    float* frame = out + static_cast<std::size_t>(i) * out_channels_;
    for (int c = 0; c < out_channels_; ++c) frame[c] = frame[c] * w + old[c] * (1.0f - w);
  }
}

void StreamRenderer::render_course(float* out, int frames) {
  if (!course_.running) return;
  const bool stretched = course_.stretched() && stretcher_ != nullptr;
  if (!stretched) {
    // Past the end (no loop) there is nothing more to read.
    if (!course_.loops() && course_.frame_after_input(course_input_) >= length_frames_) return;
    read_course(out, frames);
    return;
  }
  // Stretched: output frame k of the course is input frame k × speed, so once the frame heard is
  // past the end, all the stretcher could still give is silence.
  if (!course_.loops() && course_.frame_at(written_ - course_frame_) >= length_frames_) return;
  stretcher_->render(out, frames, [this](float* input, int n) { read_course(input, n); });
}

void StreamRenderer::render(float* out, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, BlockFrames);
    render_block(out, n);
    out += static_cast<std::size_t>(n) * out_channels_;
    frames -= n;
  }
}

void StreamRenderer::render_block(float* out, int frames) {
  // The synthesiser's hand-over holds the gate only for a moment; a block that meets it goes on
  // without the synthesiser rather than wait (its notes were for the one being handed back).
  if (mix_gate_.try_lock()) {
    take_commands(written_, mix_in_);
    mix_gate_.unlock();
  } else {
    take_commands(written_, nullptr);
  }
  if (file_.is_open()) {
    render_course(out, frames);
    crossfade(out, frames);
  }
  apply_recording_level(out, frames);
  if (mix_gate_.try_lock()) {
    if (mix_in_ != nullptr) mix_in_->mix_into(out, frames, out_channels_, written_);
    mix_gate_.unlock();
  }
  limit(out, frames);
  written_ += frames;
  rendered_frames_.store(written_, std::memory_order_release);
}

void StreamRenderer::apply_recording_level(float* out, int frames) const {
  const float level = recording_level_.load(std::memory_order_relaxed);
  if (level == 1.0f) return;
  const std::size_t samples = static_cast<std::size_t>(frames) * out_channels_;
  for (std::size_t i = 0; i < samples; ++i) out[i] *= level;
}

// A peak limiter without look-ahead: a frame whose loudest channel would pass the ceiling sets the
// gain at once to what brings it there, so no sample ever does; the gain then returns towards 1
// with a time constant of 100 ms, never above what the current frame allows.
void StreamRenderer::limit(float* out, int frames) {
  constexpr float Release = 1.0f / (0.1f * float(platform::StreamRate));
  for (int i = 0; i < frames; ++i) {
    float* frame = out + static_cast<std::size_t>(i) * out_channels_;
    float peak = 0.0f;
    for (int c = 0; c < out_channels_; ++c) peak = std::max(peak, std::abs(frame[c]));
    const float allowed = peak > LimiterCeiling ? LimiterCeiling / peak : 1.0f;
    limiter_gain_ = std::min(limiter_gain_ + (1.0f - limiter_gain_) * Release, allowed);
    if (limiter_gain_ < 1.0f) {
      for (int c = 0; c < out_channels_; ++c) frame[c] *= limiter_gain_;
    }
  }
}

void StreamRenderer::read_recording(std::int64_t first, int frames, float* out) {
  std::fill(out, out + static_cast<std::size_t>(frames) * out_channels_, 0.0f);
  // Silence before the start and past the end.
  const int skip = static_cast<int>(std::clamp<std::int64_t>(-first, 0, frames));
  out += static_cast<std::size_t>(skip) * out_channels_;
  first += skip;
  int count = static_cast<int>(std::clamp<std::int64_t>(length_frames_ - first, 0, frames - skip));
  const platform::PcmFormat& format = file_.format();
  const int in_channels = format.channel_count;
  constexpr float scale = 1.0f / 32768.0f;
  const auto put = [&](int i, int channel, float value) {
    out[static_cast<std::size_t>(i) * out_channels_ + channel] = value;
    if (in_channels == 1) out[static_cast<std::size_t>(i) * out_channels_ + 1] = value;
  };
  // In pieces of a block at most, the size of the read buffer.
  while (count > 0) {
    const int piece = std::min(count, BlockFrames);
    if (format.sample_rate == StreamRate) {
      file_.read(first, piece, pcm_.data());
      for (int i = 0; i < piece; ++i) {
        for (int c = 0; c < in_channels; ++c) put(i, c, pcm_[std::size_t(i) * in_channels + c] * scale);
      }
    } else {
      // Linear interpolation between the file's samples.
      const double step = double(format.sample_rate) / StreamRate;
      const double at_first = first * step;
      const auto base = static_cast<std::int64_t>(std::floor(at_first));
      const int span = static_cast<int>(std::ceil(piece * step)) + 2;
      file_.read(base, span, pcm_.data());
      for (int i = 0; i < piece; ++i) {
        const double at = at_first + i * step - double(base);
        const int k = std::min(static_cast<int>(at), span - 2);
        const auto t = static_cast<float>(at - k);
        for (int c = 0; c < in_channels; ++c) {
          const float a = pcm_[std::size_t(k) * in_channels + c];
          const float b = pcm_[std::size_t(k + 1) * in_channels + c];
          put(i, c, (a + (b - a) * t) * scale);
        }
      }
    }
    out += static_cast<std::size_t>(piece) * out_channels_;
    first += piece;
    count -= piece;
  }
}

void StreamRenderer::read_course(float* out, int frames) {
  const PlayCourse& course = course_;
  const bool loops = course.loops();
  const LoopRange loop = course.loop;
  // The last frames before B fade into the frames before A, so that going round from B to A
  // continues the sound that led up to A.
  const std::int64_t fade = loops ? std::min<std::int64_t>({LoopCrossfadeFrames, loop.a, (loop.b - loop.a) / 2}) : 0;
  while (frames > 0) {
    const std::int64_t p = course.frame_after_input(course_input_);
    const std::int64_t end = loops && p < loop.b ? loop.b : length_frames_;
    // Past the end (no loop) the course reads silence.
    const int run = p >= end ? frames : static_cast<int>(std::min<std::int64_t>(end - p, frames));
    read_recording(p, run, out);
    const std::int64_t fade_from = std::max(p, loop.b - fade);
    const std::int64_t fade_to = std::min(p + run, loop.b);
    if (fade > 0 && p < loop.b && fade_from < fade_to) {
      const int n = static_cast<int>(fade_to - fade_from);
      read_recording(fade_from - (loop.b - loop.a), n, partner_.data());
      float* mixed = out + static_cast<std::size_t>(fade_from - p) * out_channels_;
      for (int i = 0; i < n; ++i) {
        const float w = (static_cast<float>(fade_from + i - (loop.b - fade)) + 0.5f) / static_cast<float>(fade);
        for (int c = 0; c < out_channels_; ++c) {
          float& sample = mixed[static_cast<std::size_t>(i) * out_channels_ + c];
          sample = sample * (1.0f - w) + partner_[static_cast<std::size_t>(i) * out_channels_ + c] * w;
        }
      }
    }
    course_input_ += run;
    out += static_cast<std::size_t>(run) * out_channels_;
    frames -= run;
  }
}

}  // namespace sonarod::viewer
