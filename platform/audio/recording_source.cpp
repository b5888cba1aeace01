/*
 * Puts a direct WAV reader and a decoder behind one read() that gives 16-bit frames. open() tries
 * pcm_ first, then decoder_; whichever is open decides the way read() and format() go.
 */
#include "platform/audio/recording_source.h"

#include <algorithm>
#include <cmath>

namespace sonarod::platform {

PcmOpenResult RecordingSource::open(const std::string& path) {
  close();
  const PcmOpenResult pcm = pcm_.open(path);
  // Only Unsupported leads on to the decoder; a file that cannot be opened is reported at once.
  if (pcm != PcmOpenResult::Unsupported) return pcm;
  switch (decoder_.open(path)) {
    case DecoderOpenResult::Ok:
      break;
    case DecoderOpenResult::CannotOpen:
      return PcmOpenResult::CannotOpen;
    default:
      return PcmOpenResult::Unsupported;
  }
  const DecodedFormat& decoded = decoder_.format();
  format_.channel_count = decoded.channel_count;
  format_.sample_rate = decoded.sample_rate;
  format_.frame_count = decoded.stated_frame_count;
  if (format_.frame_count <= 0) {
    // A file that states no length is counted once, from the start to the end.
    std::vector<float> piece(static_cast<std::size_t>(8192) * decoded.channel_count);
    // A piece shorter than 8192 frames is taken as the end: 20000 frames come as 8192, 8192 and
    // 3616.
    while (decoder_.read(piece.data(), 8192) == 8192) {
    }
    format_.frame_count = decoder_.position();
    decoder_.seek(0);
  }
  return PcmOpenResult::Ok;
}

void RecordingSource::close() {
  pcm_.close();
  decoder_.close();
  format_ = PcmFormat{};
}

void RecordingSource::read(std::int64_t first, int frames, std::int16_t* out) {
  if (pcm_.is_open() || !decoder_.is_open()) {
    pcm_.read(first, frames, out);
    return;
  }
  const int channels = format_.channel_count;
  std::fill(out, out + static_cast<std::size_t>(std::max(frames, 0)) * channels, std::int16_t{0});
  if (frames <= 0 || first + frames <= 0) return;
  const std::int64_t begin = std::max<std::int64_t>(first, 0);
  // A first of −100 with 256 frames leaves 156 to decode, written 100 frames into `out`.
  const int count = static_cast<int>(first + frames - begin);
  if (decoder_.position() != begin && !decoder_.seek(begin)) return;
  decoded_.resize(static_cast<std::size_t>(count) * channels);
  const int got = decoder_.read(decoded_.data(), count);
  std::int16_t* target = out + (begin - first) * channels;
  for (std::size_t i = 0; i < static_cast<std::size_t>(got) * channels; ++i) {
    // 1.0 scales to 32768, one more than 16 bits hold, and becomes 32767. The clamp must come
    // before the cast, which is undefined for values out of range.
    const float scaled = std::nearbyint(decoded_[i] * 32768.0f);
    target[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
  }
}

}  // namespace sonarod::platform
