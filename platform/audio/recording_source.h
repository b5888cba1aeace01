// The samples of any recording for the player: every channel at the recording's own rate, read
// from any sample frame.
//
// A 16-bit PCM WAV file is read by PcmFile, straight from the file. Every other recording is
// decoded by AudioDecoder as it plays: a read that follows the one before decodes on, any other
// seeks to its exact sample first. Nothing of the decoded recording is kept beyond the decoder's
// current piece, so a 20-minute file costs no more memory than a short one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_decoder.h"
#include "platform/audio/pcm_file.h"

namespace sonarod::platform {

class RecordingSource {
 public:
  RecordingSource() = default;
  RecordingSource(const RecordingSource&) = delete;
  RecordingSource& operator=(const RecordingSource&) = delete;

  // Opens `path`: as a 16-bit PCM WAV file, else through the decoder. Unsupported when neither
  // reads it (no format FFmpeg knows, no sound in it).
  PcmOpenResult open(const std::string& path);
  void close();
  bool is_open() const { return pcm_.is_open() || decoder_.is_open(); }
  // channel_count, sample_rate and frame_count (the length the decoded file states); data_offset
  // only for a WAV file.
  const PcmFormat& format() const { return pcm_.is_open() ? pcm_.format() : format_; }

  // Reads `frames` sample frames from frame `first` into `out` (interleaved, channel_count per
  // frame). Frames before 0, after the end or that cannot be decoded read as 0.
  void read(std::int64_t first, int frames, std::int16_t* out);

 private:
  PcmFile pcm_;
  AudioDecoder decoder_;
  PcmFormat format_;  // of the decoded recording
  std::vector<float> decoded_;
};

}  // namespace sonarod::platform
