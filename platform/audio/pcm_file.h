// The sample data of a 16-bit PCM WAV file, every channel, at its own sample rate, for playback.
//
// The analysis reads only the first channel on a 44.1 kHz time base; the player needs all channels
// and the real rate, so it has this small reader of its own. The file stays open and is read in
// pieces while it plays; a file that shrinks afterwards reads as silence past its new end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sonarod::platform {

struct PcmFormat {
  int channel_count = 0;
  int sample_rate = 0;          // Hz
  std::int64_t data_offset = 0;  // bytes from the start of the file to the first sample
  std::int64_t frame_count = 0;  // sample frames (one sample of every channel) in the data chunk
};

enum class PcmOpenResult { Ok, CannotOpen, Unsupported };

class PcmFile {
 public:
  PcmFile() = default;
  PcmFile(const PcmFile&) = delete;
  PcmFile& operator=(const PcmFile&) = delete;
  ~PcmFile() { close(); }

  // Opens `path` and walks its chunks to the "data" chunk. Accepts 16-bit integer PCM with 1 to
  // 255 channels at 8000 to 192000 Hz; the data chunk is cut to what the file really holds.
  PcmOpenResult open(const std::string& path);
  void close();
  bool is_open() const { return file_ != nullptr; }
  const PcmFormat& format() const { return format_; }

  // Reads `frames` sample frames from frame `first` into `out` (interleaved, channel_count per
  // frame). Frames before 0, after the data chunk or missing from the file read as 0.
  void read(std::int64_t first, int frames, std::int16_t* out);

 private:
  std::FILE* file_ = nullptr;
  PcmFormat format_;
};

}  // namespace sonarod::platform
