#include "viewer/analysis/decoded_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "common/translated_text.h"
#include "platform/files/message_sink.h"

namespace sonarod::viewer {
namespace {

constexpr int AnalysisRate = 44100;  // Hz
constexpr int PieceFrames = 8192;    // sample frames decoded at a time, at the file's rate
constexpr const char* CannotOpenMessage = SONAROD_TEXT("Messages", "ファイルがオープンできません.");

}  // namespace

bool DecodedReader::open(const std::string& path, Recording& recording) {
  name_ = std::filesystem::path(path).filename().string();
  const auto refuse = [this](const char* message) {
    platform::show_message(common::translated(message) + ": " + name_);
    decoder_.close();
    return false;
  };
  switch (decoder_.open(path)) {
    case platform::DecoderOpenResult::Ok:
      break;
    case platform::DecoderOpenResult::CannotOpen:
      platform::show_message(common::translated(CannotOpenMessage));
      return false;
    case platform::DecoderOpenResult::NotReadable:
      return refuse(UnreadableMessage);
    case platform::DecoderOpenResult::NoAudioStream:
      return refuse(NoSoundMessage);
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return refuse(UnreadableMessage);
  // Kept as the 32-bit value the cache file records, as for a WAV file.
  recording.file_size_bytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(status.st_size));

  const platform::DecodedFormat& format = decoder_.format();
  if (format.stated_frame_count > 0) {
    // A file that says it is far longer than the levels hold is refused before any decoding; the
    // decoding refuses one that turns out longer than it said.
    const std::int64_t stated = format.stated_frame_count * 50 / format.sample_rate;
    if (format.length_stated_by_stream && stated > FrameCapacity) return refuse(TooLongMessage);
    stated_frames_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(stated, 0, FrameCapacity));
  }
  recording.frame_count = stated_frames_;

  if (format.sample_rate != AnalysisRate && !resampler_.open(format.sample_rate, AnalysisRate))
    return refuse(UnreadableMessage);
  decoded_.resize(static_cast<std::size_t>(PieceFrames) * format.channel_count);
  first_channel_.resize(PieceFrames);
  return true;
}

std::int32_t DecodedReader::frames_of(std::int64_t input_frames) const {
  return static_cast<std::int32_t>(input_frames * 50 / decoder_.format().sample_rate);
}

std::int32_t DecodedReader::frame_count() const {
  return ended_ ? std::min<std::int32_t>(frames_of(input_frames_), FrameCapacity) : stated_frames_;
}

void DecodedReader::decode_piece() {
  // What has been read is dropped; what is left moves to the front.
  timeline_.erase(timeline_.begin(), timeline_.begin() + static_cast<long>(timeline_read_));
  timeline_read_ = 0;

  const int channels = decoder_.format().channel_count;
  const int got = decoder_.read(decoded_.data(), PieceFrames);
  input_frames_ += got;
  if (frames_of(input_frames_) > FrameCapacity) {
    // Longer than the levels hold: the rest is not decoded.
    too_long_ = ended_ = true;
    return;
  }
  for (int i = 0; i < got; ++i)
    first_channel_[i] = decoded_[static_cast<std::size_t>(i) * channels] * 32768.0f;
  const bool last = got < PieceFrames;
  if (!resampler_.is_open()) {
    timeline_.insert(timeline_.end(), first_channel_.begin(), first_channel_.begin() + got);
  } else {
    // The resampler keeps back a few samples of its filter until it is flushed at the end.
    const int room = resampler_.room_for(got);
    const std::size_t before = timeline_.size();
    timeline_.resize(before + static_cast<std::size_t>(room));
    const int made =
        resampler_.convert(got > 0 ? first_channel_.data() : nullptr, got, timeline_.data() + before, room);
    timeline_.resize(before + static_cast<std::size_t>(made));
    if (last) {
      // Flush what the filter still holds.
      for (;;) {
        const std::size_t end = timeline_.size();
        timeline_.resize(end + 4096);
        const int flushed = resampler_.convert(nullptr, 0, timeline_.data() + end, 4096);
        timeline_.resize(end + static_cast<std::size_t>(flushed));
        if (flushed <= 0) break;
      }
    }
  }
  if (last) ended_ = true;
}

void DecodedReader::read_timeline(float* out, int count) {
  while (count > 0) {
    if (timeline_read_ == timeline_.size()) {
      if (ended_) {
        std::fill_n(out, count, 0.0f);
        return;
      }
      decode_piece();
      continue;
    }
    const int piece = static_cast<int>(std::min<std::size_t>(count, timeline_.size() - timeline_read_));
    std::copy_n(timeline_.data() + timeline_read_, piece, out);
    timeline_read_ += static_cast<std::size_t>(piece);
    out += piece;
    count -= piece;
  }
}

void DecodedReader::show_failure() const {
  if (too_long_) {
    platform::show_message(common::translated(TooLongMessage) + ": " + name_);
  } else if (decoder_.failed()) {
    platform::show_message(common::translated(DamagedMessage) + ": " + name_);
  }
}

}  // namespace sonarod::viewer
