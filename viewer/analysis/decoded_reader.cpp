/*
 * Decodes a sound file piece by piece into one stream of samples at the analysis rate, taken from
 * the first channel. After open succeeds, read_timeline hands out the samples in order and
 * take_block fetches the next block when the current one is used up. The blocks come from a thread
 * running decode_ahead through a bounded queue, or from decode_piece in the caller when there is
 * no thread. The mutex guards the queue, its sample count and the stop and done flags. What the
 * decoding learns about the end reaches frame_count and show_failure only when the reader has used
 * up every block.
 */
#include "viewer/analysis/decoded_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "common/translated_text.h"
#include "platform/files/message_sink.h"

namespace sonarod::viewer {
namespace {

constexpr int AnalysisRate = 44100;  // Hz
constexpr int PieceFrames = 8192;    // sample frames decoded at a time, at the file's rate
constexpr const char* CannotOpenMessage = SONAROD_TEXT("Messages", "ファイルがオープンできません.");

}  // namespace

DecodedReader::~DecodedReader() {
  // The thread uses the members of this object, so it must be joined before they are destroyed.
  stop_decoding();
}

void DecodedReader::stop_decoding() {
  {
    // Set under the lock so that a thread about to wait cannot miss it between its test and its
    // sleep.
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (decoding_.joinable()) decoding_.join();
}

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
  sample_rate_ = format.sample_rate;
  channels_ = format.channel_count;
  if (format.stated_frame_count > 0) {
    // A file that says it is far longer than the levels hold is refused before any decoding; the
    // decoding refuses one that turns out longer than it said.
    const std::int64_t stated = format.stated_frame_count * 50 / format.sample_rate;
    if (format.length_stated_by_stream && stated > FrameCapacity) return refuse(TooLongMessage);
    // A length that the stream itself does not state never refuses the file; it is only capped
    // here.
    stated_frames_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(stated, 0, FrameCapacity));
  }
  recording.frame_count = stated_frames_;

  // The resampler is opened only when the rates differ, and decode_piece copies the samples
  // straight through when it is not open.
  if (format.sample_rate != AnalysisRate && !resampler_.open(format.sample_rate, AnalysisRate))
    return refuse(UnreadableMessage);
  decoded_.resize(static_cast<std::size_t>(PieceFrames) * channels_);
  first_channel_.resize(PieceFrames);
  return true;
}

std::int32_t DecodedReader::frames_of(std::int64_t input_frames) const {
  // There are 50 level frames a second, rounded down: 441000 samples at 44100 Hz give 500.
  return static_cast<std::int32_t>(input_frames * 50 / sample_rate_);
}

std::int32_t DecodedReader::frame_count() const {
  // Until the end is reached this is the stated length; after that it is the length really
  // decoded, which may differ.
  return ended_ ? std::min<std::int32_t>(frames_of(end_.input_frames), FrameCapacity) : stated_frames_;
}

// Appends the next piece to `out` and returns whether more may follow. It may append nothing and
// still return true, while the resampler holds samples back.
bool DecodedReader::decode_piece(std::vector<float>& out) {
  const int got = decoder_.read(decoded_.data(), PieceFrames);
  input_frames_ += got;
  end_of_decoding_.input_frames = input_frames_;
  if (frames_of(input_frames_) > FrameCapacity) {
    // Longer than the levels hold: the rest is not decoded.
    end_of_decoding_.too_long = true;
    return false;
  }
  // The samples are interleaved, so stepping by the channel count picks the first channel. The
  // factor brings them to the 16-bit scale: 0.5 becomes 16384.
  for (int i = 0; i < got; ++i)
    first_channel_[i] = decoded_[static_cast<std::size_t>(i) * channels_] * 32768.0f;
  // A short read marks the end. A file of exactly 16384 frames therefore needs a third read, which
  // returns 0.
  const bool last = got < PieceFrames;
  if (!resampler_.is_open()) {
    out.insert(out.end(), first_channel_.begin(), first_channel_.begin() + got);
  } else {
    // The resampler keeps back a few samples of its filter until it is flushed at the end.
    const int room = resampler_.room_for(got);
    const std::size_t before = out.size();
    // Grown to the room the resampler asks for, then cut to the number of samples it really made.
    out.resize(before + static_cast<std::size_t>(room));
    const int made = resampler_.convert(got > 0 ? first_channel_.data() : nullptr, got, out.data() + before, room);
    out.resize(before + static_cast<std::size_t>(made));
    if (last) {
      // Flush what the filter still holds.
      for (;;) {
        const std::size_t end = out.size();
        out.resize(end + 4096);
        const int flushed = resampler_.convert(nullptr, 0, out.data() + end, 4096);
        out.resize(end + static_cast<std::size_t>(std::max(flushed, 0)));
        if (flushed <= 0) break;
      }
    }
  }
  // A short read can mean the end or an error, so the decoder is asked which it was.
  if (last) end_of_decoding_.damaged = decoder_.failed();
  return !last;
}

void DecodedReader::decode_ahead() {
  for (bool more = true; more;) {
    std::vector<float> block;
    try {
      more = decode_piece(block);
    } catch (const std::bad_alloc&) {
      // No memory for the samples: the recording cannot be analysed to its end.
      block.clear();
      end_of_decoding_.damaged = true;
      more = false;
    }
    std::unique_lock lock(mutex_);
    // The limit is tested before the block is added, so the queue can exceed it by up to one
    // block. The decoding itself runs outside the lock, so the reader can go on taking blocks
    // meanwhile.
    changed_.wait(lock, [this] { return stop_ || queued_samples_ < DecodeAheadSamples; });
    if (stop_) return;
    if (!block.empty()) {
      queued_samples_ += block.size();
      queue_.push_back(std::move(block));
    }
    // Set under the same lock as the last block, and after end_of_decoding_ was filled, so a
    // reader that sees it finds both complete.
    decoding_done_ = !more;
    lock.unlock();
    changed_.notify_all();
  }
}

void DecodedReader::take_block() {
  current_.clear();
  current_read_ = 0;
  // The thread starts at the first read, not in open. The flag is set before the attempt, so a
  // failed start is not tried again.
  if (!decoding_started_ && decoding_mode_ == Decoding::Ahead) {
    decoding_started_ = true;
    try {
      decoding_ = std::thread([this] { decode_ahead(); });
    } catch (const std::system_error&) {
      // No thread to be had: the pieces are decoded here, as they are read.
    }
  }
  if (!decoding_.joinable()) {
    if (!decoding_done_) decoding_done_ = !decode_piece(current_);
    // The last piece may still carry samples, so the end is declared only on the call that finds
    // nothing left.
    if (current_.empty() && decoding_done_) {
      end_ = end_of_decoding_;
      ended_ = true;
    }
    return;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !queue_.empty() || decoding_done_; });
  // An empty queue after the wait means the decoding is done; blocks still queued are handed out
  // first.
  if (queue_.empty()) {
    end_ = end_of_decoding_;
    ended_ = true;
    return;
  }
  current_.swap(queue_.front());
  queue_.pop_front();
  // After the swap current_ is the block taken, so its size is what leaves the queue.
  queued_samples_ -= current_.size();
  lock.unlock();
  changed_.notify_all();
}

void DecodedReader::read_timeline(float* out, int count) {
  while (count > 0) {
    if (current_read_ == current_.size()) {
      if (ended_) {
        // Past the end the timeline goes on as silence, so `out` is filled to `count` in every
        // case.
        std::fill_n(out, count, 0.0f);
        return;
      }
      // The block fetched may be empty, so the loop tests again before copying.
      take_block();
      continue;
    }
    const int piece = static_cast<int>(std::min<std::size_t>(count, current_.size() - current_read_));
    std::copy_n(current_.data() + current_read_, piece, out);
    current_read_ += static_cast<std::size_t>(piece);
    out += piece;
    count -= piece;
  }
}

// Reports from end_, so it says nothing until read_timeline has reached the end. Too long takes
// precedence over damaged.
void DecodedReader::show_failure() const {
  if (end_.too_long) {
    platform::show_message(common::translated(TooLongMessage) + ": " + name_);
  } else if (end_.damaged) {
    platform::show_message(common::translated(DamagedMessage) + ": " + name_);
  }
}

}  // namespace sonarod::viewer
