// Decoding of every recording FFmpeg's libraries read (MP3, FLAC, Ogg Vorbis, Opus, M4A/AAC, WAV of
// any sample type, the sound of a video file): the first audio stream, every channel, at its own
// sample rate, as interleaved floats (full scale ±1.0).
//
// The file is decoded in pieces as it is read, so nothing of the whole recording is held. A seek
// lands on the exact sample: it starts decoding a little earlier and drops what comes before the
// target, counting samples from the first one a decoding from the start gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sonarod::platform {

enum class DecoderOpenResult {
  Ok,
  CannotOpen,     // missing, unreadable, not a regular file
  NotReadable,    // no format FFmpeg knows, or a stream whose codec it cannot decode
  NoAudioStream,  // a readable file without sound (a video without audio, a picture)
};

struct DecodedFormat {
  int channel_count = 0;
  int sample_rate = 0;  // Hz
  // Sample frames (one sample of every channel) the file states, 0 when it states none. An
  // estimate: the true count is known once the decoding has reached the end.
  std::int64_t stated_frame_count = 0;
  // Whether that count is one the stream states (a header field, an index), not a guess from the
  // bit rate or the time stamps of its end.
  bool length_stated_by_stream = false;
};

class DecoderBackend;

// Decodes through the codec module, which is loaded when the first file is opened; when it cannot
// be loaded, every file is NotReadable (and the reason is shown once).
class AudioDecoder {
 public:
  AudioDecoder();
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  // Opens `path` (a regular file only) and its first audio stream, ready to read from sample
  // frame 0. Decodes nothing yet.
  DecoderOpenResult open(const std::string& path);
  void close();
  bool is_open() const;
  const DecodedFormat& format() const;

  // Decodes on into `out`: up to `frames` sample frames, channel_count floats each. Returns the
  // frames written; fewer than asked only at the end of the stream or after an error.
  int read(float* out, int frames);
  // True once the stream has ended, at its end or by an error.
  bool at_end() const;
  // True when a read, demux or decode error ended the stream early (a corrupt or cut-short file).
  bool failed() const;
  // The sample frame the next read() starts at.
  std::int64_t position() const;

  // Makes the next read() start at sample frame `frame` (≥ 0). False when the stream cannot be
  // brought there; the decoder has then failed.
  bool seek(std::int64_t frame);

 private:
  std::unique_ptr<DecoderBackend> backend_;
};

}  // namespace sonarod::platform
