#include "platform/audio/rubber_band_stretcher.h"

#include <rubberband/RubberBandStretcher.h>

#include "platform/audio/vector_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sonarod::platform {

namespace {

using RubberBand::RubberBandStretcher;

RubberBandStretcher::Options options_for(StretchEngine engine) {
  // The stretcher is reset at every change of speed or pitch, so the pitch never moves while it
  // runs and the costly "high consistency" pitch method is not needed (it adds a third to a half
  // to the CPU). Stereo kept together is a little cheaper and keeps the centre in focus.
  RubberBandStretcher::Options options = RubberBandStretcher::OptionProcessRealTime |
                                         RubberBandStretcher::OptionChannelsTogether;
  options |= engine == StretchEngine::Finer ? RubberBandStretcher::OptionEngineFiner
                                            : RubberBandStretcher::OptionEngineFaster;
  return options;
}

}  // namespace

RubberBandTimeStretcher::RubberBandTimeStretcher(int channels, int sample_rate, StretchEngine engine, int max_block)
    : channels_(std::max(channels, 1)),
      stretcher_(std::make_unique<RubberBandStretcher>(sample_rate, static_cast<std::size_t>(channels_),
                                                        options_for(engine))) {
  // Enough for any input block the stretcher asks for at the slowest and fastest speeds, so that
  // processing never reallocates on the sound thread.
  max_feed_ = std::max(max_block, 16384);
  stretcher_->setMaxProcessSize(static_cast<std::size_t>(max_feed_));
  interleaved_.resize(static_cast<std::size_t>(max_feed_) * channels_);
  planar_.assign(static_cast<std::size_t>(channels_), std::vector<float>(static_cast<std::size_t>(max_feed_)));
  for (auto& channel : planar_) planar_pointers_.push_back(channel.data());
  configure(1.0, 0);
}

RubberBandTimeStretcher::~RubberBandTimeStretcher() = default;

void RubberBandTimeStretcher::configure(double speed, int semitones) {
  stretcher_->setTimeRatio(1.0 / std::clamp(speed, 0.05, 20.0));
  stretcher_->setPitchScale(std::pow(2.0, semitones / 12.0));
}

int RubberBandTimeStretcher::pad_frames(double speed, int semitones) {
  configure(speed, semitones);
  return static_cast<int>(stretcher_->getPreferredStartPad());
}

void RubberBandTimeStretcher::feed(const StretchInput& input, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, max_feed_);
    input(interleaved_.data(), n);
    for (int c = 0; c < channels_; ++c) {
      float* channel = planar_[static_cast<std::size_t>(c)].data();
      for (int i = 0; i < n; ++i) channel[i] = interleaved_[static_cast<std::size_t>(i) * channels_ + c];
    }
    // The input may have been read by code that left the vector registers' upper halves in use.
    clear_upper_vector_state();
    stretcher_->process(planar_pointers_.data(), static_cast<std::size_t>(n), false);
    frames -= n;
  }
}

void RubberBandTimeStretcher::restart(double speed, int semitones, const StretchInput& before) {
  clear_upper_vector_state();
  stretcher_->reset();
  configure(speed, semitones);
  const int pad = static_cast<int>(stretcher_->getPreferredStartPad());
  to_discard_ = static_cast<std::int64_t>(stretcher_->getStartDelay());
  feed(before, pad);
}

void RubberBandTimeStretcher::render(float* out, int frames, const StretchInput& next) {
  // Rubber Band is SSE-only: see vector_state.h for what the caller's thread may bring along.
  clear_upper_vector_state();
  int done = 0;
  while (done < frames) {
    int available = stretcher_->available();
    if (available <= 0) {
      const int wanted = static_cast<int>(stretcher_->getSamplesRequired());
      feed(next, std::clamp(wanted, 256, max_feed_));
      continue;
    }
    // The stretcher's delay first: those frames come before the start.
    const bool discarding = to_discard_ > 0;
    const int n = static_cast<int>(
        std::min<std::int64_t>(available, discarding ? std::min<std::int64_t>(to_discard_, max_feed_) : frames - done));
    stretcher_->retrieve(planar_pointers_.data(), static_cast<std::size_t>(n));
    if (discarding) {
      to_discard_ -= n;
      continue;
    }
    for (int i = 0; i < n; ++i) {
      float* frame = out + static_cast<std::size_t>(done + i) * channels_;
      for (int c = 0; c < channels_; ++c) frame[c] = planar_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
    }
    done += n;
  }
}

}  // namespace sonarod::platform
