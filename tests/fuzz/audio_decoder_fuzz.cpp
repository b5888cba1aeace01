// Feeds arbitrary bytes to the decoder of recordings as a file: the opening (FFmpeg's probing
// and our choice of stream), a read from the start, a seek into the middle and one past the stated
// end, and the player's source over the same file. Every input must end with a refusal, with
// samples or with a failed decoding, never with a crash, a hang or a read outside a buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio_decoder.h"
#include "platform/audio/codec_backends.h"
#include "platform/audio/recording_source.h"

namespace {

constexpr int Frames = 4096;
constexpr int Pieces = 16;  // at most this many reads: a huge stated length costs no time

}  // namespace

// The decoder lives in the codec module: loaded before the fuzzing starts, so that its coverage
// counters are counted from the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (sonarod::platform::codec_module() == nullptr) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz-audio-decoder-" + std::to_string(::getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  sonarod::platform::AudioDecoder decoder;
  if (decoder.open(path) == sonarod::platform::DecoderOpenResult::Ok) {
    const sonarod::platform::DecodedFormat& format = decoder.format();
    if (format.channel_count < 1 || format.channel_count > 64 || format.sample_rate < 1) __builtin_trap();
    std::vector<float> out(static_cast<std::size_t>(Frames) * format.channel_count);
    for (int i = 0; i < Pieces && decoder.read(out.data(), Frames) == Frames; ++i) {
    }
    const std::int64_t position = decoder.position();
    if (decoder.seek(position / 2)) decoder.read(out.data(), Frames);
    if (decoder.seek(format.stated_frame_count + 10)) decoder.read(out.data(), Frames);
  }
  decoder.close();

  sonarod::platform::RecordingSource source;
  if (source.open(path) == sonarod::platform::PcmOpenResult::Ok) {
    const sonarod::platform::PcmFormat& format = source.format();
    std::vector<std::int16_t> out(static_cast<std::size_t>(Frames) * format.channel_count);
    for (std::int64_t first : {std::int64_t{-100}, format.frame_count / 3, std::int64_t{0}}) {
      source.read(first, Frames, out.data());
    }
  }
  source.close();
  return 0;
}
