// Feeds arbitrary bytes to the player's PCM reader as a file: the chunk walk, then reads at the
// start, the middle, across the end and before the start of the data. Every input must end with a
// refusal or with samples, never with a crash, a hang or a read outside the buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/pcm_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz-pcm-file-" + std::to_string(::getpid()) + ".wav";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  sonarod::platform::PcmFile pcm;
  if (pcm.open(path) == sonarod::platform::PcmOpenResult::Ok) {
    const sonarod::platform::PcmFormat& format = pcm.format();
    if (format.channel_count < 1 || format.channel_count > 255) __builtin_trap();
    constexpr int Frames = 64;
    std::vector<std::int16_t> out(static_cast<std::size_t>(Frames) * format.channel_count);
    for (std::int64_t first : {std::int64_t{0}, format.frame_count / 2, format.frame_count - Frames / 2,
                               std::int64_t{-Frames / 2}}) {
      pcm.read(first, Frames, out.data());
    }
  }
  pcm.close();
  return 0;
}
