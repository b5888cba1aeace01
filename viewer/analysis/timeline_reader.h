// What the frame analysis reads a recording through: its first channel as one stream of samples on
// the 44.1 kHz time base. The WAV reader gives it for the 16-bit WAV files it has always read; the
// decoded reader for every other recording.
#pragma once

#include <cstdint>

namespace sonarod::viewer {

class TimelineReader {
 public:
  virtual ~TimelineReader() = default;
  // The next `count` samples of the first channel, 16-bit full scale (±32768) as floats; past the
  // end of the recording zeros. The first call starts at the recording's first sample.
  virtual void read_timeline(float* out, int count) = 0;
  // Whether frame_count() is final: from the start for a WAV file, once the end has been read for
  // a decoded recording.
  virtual bool length_known() const = 0;
  // The recording's whole 20 ms frames: final, or as far as its file states (for the progress).
  virtual std::int32_t frame_count() const = 0;
  // True when the reading failed on the way (a damaged or cut-short file, a recording too long);
  // show_failure() then tells the user.
  virtual bool failed() const { return false; }
  virtual void show_failure() const {}
};

}  // namespace sonarod::viewer
