// The analysis's reader of every recording but the 16-bit WAV files the WAV reader reads: MP3,
// FLAC, Ogg Vorbis, Opus, M4A/AAC, WAV of other sample types and rates, the sound of a video. It
// decodes the file in pieces as the analysis asks for samples and resamples the first channel to
// 44.1 kHz, so the analysis works on what is decoded while the rest is still being decoded and no
// copy of the whole recording is held.
#pragma once

#include <cstdint>
#include <string>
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

class DecodedReader final : public TimelineReader {
 public:
  DecodedReader() = default;
  DecodedReader(const DecodedReader&) = delete;
  DecodedReader& operator=(const DecodedReader&) = delete;
  ~DecodedReader() override = default;

  // Opens `path`. Sets the recording's file size to the file's length and its frame count to the
  // one the file states. On a refusal (no file, no sound, a format FFmpeg cannot read, a stated
  // length beyond the 20 minutes the levels hold) shows its message and returns false.
  bool open(const std::string& path, Recording& recording);

  void read_timeline(float* out, int count) override;
  bool length_known() const override { return ended_ && !too_long_; }
  std::int32_t frame_count() const override;
  bool failed() const override { return too_long_ || decoder_.failed(); }
  void show_failure() const override;

 private:
  // Decodes the next piece into `timeline_` (or ends the stream).
  void decode_piece();
  std::int32_t frames_of(std::int64_t input_frames) const;

  platform::AudioDecoder decoder_;
  platform::MonoResampler resampler_;  // not open at 44100 Hz: the samples are taken as they are
  std::string name_;                   // the file's name, for the messages
  std::int32_t stated_frames_ = 0;
  std::int64_t input_frames_ = 0;  // sample frames decoded so far, at the file's rate
  bool ended_ = false;
  bool too_long_ = false;
  std::vector<float> decoded_;  // one decoded piece, interleaved
  std::vector<float> first_channel_;
  std::vector<float> timeline_;  // resampled samples not yet read, from timeline_read_ on
  std::size_t timeline_read_ = 0;
};

}  // namespace sonarod::viewer
