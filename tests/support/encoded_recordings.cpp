#include "tests/support/encoded_recordings.h"

#include <cstdlib>
#include <sstream>

namespace test_support {

bool run_ffmpeg(const std::string& arguments) {
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " </dev/null";
  return std::system(command.c_str()) == 0;
}

bool encode_recording(const std::string& path, const std::string& source, double seconds, int channels,
                      const std::string& output) {
  // Channel c is the signal at 1 / (c + 1) of its level, so that a reader that takes another
  // channel than the first measures a lower level.
  const char* layout = channels == 1 ? "mono" : channels == 2 ? "stereo" : channels == 6 ? "5.1" : nullptr;
  if (layout == nullptr) return false;
  std::ostringstream arguments;
  arguments << "-f lavfi -i \"" << source << ":duration=" << seconds << "\" -af \"pan=" << layout;
  for (int c = 0; c < channels; ++c) arguments << "|c" << c << "=" << 1.0 / (c + 1) << "*c0";
  arguments << "\" ";
  arguments << output << " \"" << path << "\"";
  return run_ffmpeg(arguments.str());
}

bool encode_decoder_only_recording(const std::string& path) {
  return encode_recording(path, "sine=frequency=441:sample_rate=48000", 2.0, 2, "-c:a flac -sample_fmt s32");
}

}  // namespace test_support
