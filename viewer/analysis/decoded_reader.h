// The analysis's reader of every recording but the 16-bit WAV files the WAV reader reads: MP3,
// FLAC, Ogg Vorbis, Opus, M4A/AAC, WAV of other sample types and rates, the sound of a video. A
// thread of its own decodes the file in pieces and resamples the first channel to 44.1 kHz, ahead
// of the analysis by at most DecodeAheadSamples (a bounded queue), so the decoding runs beside the
// filtering and no copy of the whole recording is held. The analysis sees what a decoding in step
// with it would show: the end of the recording, its length and a failure only once it has read
// every sample before them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/translated_text.h"
#include "platform/audio/audio_decoder.h"
#include "platform/audio/mono_resampler.h"
#include "viewer/analysis/timeline_reader.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// The messages of a decoded recording that cannot be analysed, each followed by ": " and the
// file's name.
inline constexpr const char* UnreadableMessage = SONAROD_TEXT("Messages", "サポート外のファイルです");
inline constexpr const char* NoSoundMessage = SONAROD_TEXT("Messages", "音声が入っていないファイルです");
inline constexpr const char* DamagedMessage =
    SONAROD_TEXT("Messages", "壊れているか途中で切れているファイルです");
inline constexpr const char* TooLongMessage = SONAROD_TEXT("Messages", "20 分を超えるファイルは開けません");

// The samples decoded ahead of the analysis at most: about 24 s of the recording (4 MB), twice what
// the analysis reads at a time, so that the decoding never waits for a read while there is room
// and a read finds its samples decoded.
inline constexpr std::size_t DecodeAheadSamples = std::size_t{1} << 20;

// Where the pieces are decoded: on the reader's own thread ahead of the reads, or on the reading
// thread as each read needs them (also when no thread can be started). Both give the same samples.
enum class Decoding { Ahead, InStep };

class DecodedReader final : public TimelineReader {
 public:
  explicit DecodedReader(Decoding decoding = Decoding::Ahead) : decoding_mode_(decoding) {}
  DecodedReader(const DecodedReader&) = delete;
  DecodedReader& operator=(const DecodedReader&) = delete;
  ~DecodedReader() override;

  // Opens `path`. Sets the recording's file size to the file's length and its frame count to the
  // one the file states. On a refusal (no file, no sound, a format FFmpeg cannot read, a stated
  // length beyond the 20 minutes the levels hold) shows its message and returns false. The
  // decoding thread starts with the first read.
  bool open(const std::string& path, Recording& recording);

  void read_timeline(float* out, int count) override;
  bool length_known() const override { return ended_ && !end_.too_long; }
  std::int32_t frame_count() const override;
  bool failed() const override { return end_.too_long || end_.damaged; }
  void show_failure() const override;

 private:
  // How the decoding ended, as the analysis sees it once it has read every sample before.
  struct End {
    std::int64_t input_frames = 0;  // sample frames decoded, at the file's rate
    bool too_long = false;          // longer than the levels hold: the rest was not decoded
    bool damaged = false;           // a read or decode error ended it early
  };

  // The decoding thread: decodes pieces into the queue until the end or a stop.
  void decode_ahead();
  // Decodes the next piece into `out` (the resampled samples, appended). False once the stream
  // has ended; `end_of_decoding_` then says how.
  bool decode_piece(std::vector<float>& out);
  // Takes the next block of samples from the queue into `current_`, waiting for the decoding
  // thread; at the end of the queue takes its end instead.
  void take_block();
  void stop_decoding();
  std::int32_t frames_of(std::int64_t input_frames) const;

  // The decoding thread's own (and open()'s, before it starts).
  platform::AudioDecoder decoder_;
  platform::MonoResampler resampler_;  // not open at 44100 Hz: the samples are taken as they are
  int sample_rate_ = 0;              // the file's, Hz
  int channels_ = 0;
  std::int64_t input_frames_ = 0;    // sample frames decoded so far, at the file's rate
  std::vector<float> decoded_;       // one decoded piece, interleaved
  std::vector<float> first_channel_;
  End end_of_decoding_;

  // Between the two threads, under `mutex_`.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<float>> queue_;  // blocks of resampled samples, in order
  std::size_t queued_samples_ = 0;
  bool decoding_done_ = false;  // no block follows those queued; `end_of_decoding_` is final
  bool stop_ = false;           // the reader is closing: the decoding thread stops
  std::thread decoding_;
  Decoding decoding_mode_;
  bool decoding_started_ = false;

  // The analysis's side.
  std::string name_;  // the file's name, for the messages
  std::int32_t stated_frames_ = 0;
  bool ended_ = false;
  End end_;
  std::vector<float> current_;  // the block being read, from current_read_ on
  std::size_t current_read_ = 0;
};

}  // namespace sonarod::viewer
