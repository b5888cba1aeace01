// The WAV file reader: walks the RIFF chunk list up to the sample data, accepts 16-bit files at
// 44100 Hz or 22050 Hz, computes the recording's frame count, and feeds its sample window with the
// first channel's samples on a 44.1 kHz time base.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "viewer/analysis/timeline_reader.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr int SampleWindowLength = 25632;  // samples at 44.1 kHz; the longest note window
inline constexpr int WindowCentre = 12816;        // index of the frame's instant in SampleWindow
inline constexpr int HopSamples = 882;            // one 20 ms frame at 44.1 kHz
inline constexpr int MaxChannels = 255;           // the channel count is one byte of "fmt "
inline constexpr int MaxWavFrameCount = 57999;    // 58000 frames or more are refused

// Chunk codes of the four bytes at the start of `header` (file order, case-sensitive):
// 1 "RIFF", 2 "WAVE", 3 "fmt ", 4 "fact", 5 "data", 6 "LIST", 0 anything else.
enum ChunkCode { UnknownChunk = 0, RiffChunk, WaveChunk, FmtChunk, FactChunk, DataChunk, ListChunk };
int chunk_code(const std::uint8_t* header);

struct WavFormat {
  int channel_count = 0;        // low byte of the channel field
  int sample_rate = 0;          // low 16 bits of the rate field: 44100 or 22050 once accepted
  int bits_per_sample = 0;      // low byte of the bits field
  std::uint32_t data_size = 0;  // bytes, from the "data" chunk header
};

// What the header walk found.
enum class WavHeaderOutcome { Accepted, CannotOpen, NotWave, BadHeader, Unsupported, TooLarge };

// Reads one WAV file. open() walks the header; then read_initial_block() fills the sample window
// for frame 0 and read_hop() advances it by one frame. Reading goes on past the data chunk (the last
// frames look 12816 samples ahead); bytes beyond the end of the file read as 0.
class WavReader final : public TimelineReader {
 public:
  WavReader() = default;
  WavReader(const WavReader&) = delete;
  WavReader& operator=(const WavReader&) = delete;
  ~WavReader() override { close(); }

  // Opens `path` and walks its header. Sets the recording's file size to the file's length and, on
  // success, its frame count. On a refusal shows its message, closes the file and returns false.
  bool open(const std::string& path, Recording& recording);
  // Whether `path` is this reader's to open (or to refuse): a 16-bit WAV file at 44100 or 22050 Hz,
  // however long, or a file that cannot be opened at all. Every other file is one for the decoder
  // of other recordings. Shows no message.
  static bool takes(const std::string& path);
  // window[0..12815] = 0, then the first 12816 samples (44.1 kHz time base) from index 12816.
  void read_initial_block();
  // Moves the window down by 882 samples and appends the next 20 ms of samples.
  void read_hop();
  // The same samples as a stream: the next `count` samples of the 44.1 kHz time base from the
  // file's position, as floats (`count` even at 22050 Hz). After open(), the stream starts at the
  // first sample, which the window holds at index 12816 for frame 0.
  void read_timeline(float* out, int count) override;
  bool length_known() const override { return true; }
  std::int32_t frame_count() const override { return frame_count_; }
  void close();

  const WavFormat& format() const { return format_; }
  // The samples around the instant of the frame being read (index WindowCentre), 44.1 kHz.
  const std::int16_t* sample_window() const { return window_; }

 private:
  // Walks the header of `path` without a message; on Accepted the file stands at the first sample.
  // Sets `file_size` to the file's length once it is open.
  WavHeaderOutcome walk_header(const std::string& path, std::int32_t& file_size);
  // Reads `count` bytes into `buffer` after clearing it; a short read leaves zeros.
  void read_cleared(std::uint8_t* buffer, std::size_t count);
  // Reads `frames` sample frames and puts their first-channel samples at out[0 .. frames × step).
  template <typename Sample>
  void place_samples(int frames, Sample* out);

  std::FILE* file_ = nullptr;
  WavFormat format_;
  int step_ = 1;  // 44100 / sample rate
  std::int32_t frame_count_ = 0;
  std::int16_t window_[SampleWindowLength] = {};
};

}  // namespace sonarod::viewer
