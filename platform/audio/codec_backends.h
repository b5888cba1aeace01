// What the codec module (FFmpeg's libraries and Rubber Band, loaded at first use) gives the
// program: the decoder, the time stretcher and the resampler behind plain interfaces, made by the
// module's one entry function. AudioDecoder, TimeStretcher and MonoResampler are the program's
// side: they load the module when the first one is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_decoder.h"
#include "platform/audio/mono_resampler.h"
#include "platform/audio/time_stretcher.h"

namespace sonarod::platform {

// AudioDecoder's work (see there).
class DecoderBackend {
 public:
  virtual ~DecoderBackend() = default;
  virtual DecoderOpenResult open(const std::string& path) = 0;
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  virtual const DecodedFormat& format() const = 0;
  virtual int read(float* out, int frames) = 0;
  virtual bool at_end() const = 0;
  virtual bool failed() const = 0;
  virtual std::int64_t position() const = 0;
  virtual bool seek(std::int64_t frame) = 0;
};

// TimeStretcher's work (see there).
class StretcherBackend {
 public:
  virtual ~StretcherBackend() = default;
  virtual void restart(double speed, int semitones, const StretchInput& before) = 0;
  virtual int pad_frames(double speed, int semitones) = 0;
  virtual void render(float* out, int frames, const StretchInput& next) = 0;
};

// MonoResampler's work (see there).
class ResamplerBackend {
 public:
  virtual ~ResamplerBackend() = default;
  virtual int room_for(int input_frames) = 0;
  virtual int convert(const float* in, int count, float* out, int room) = 0;
};

struct CodecModule {
  std::unique_ptr<DecoderBackend> (*make_decoder)();
  std::unique_ptr<StretcherBackend> (*make_stretcher)(int channels, int sample_rate, StretchEngine engine,
                                                      int max_block);
  // Null when the resampler cannot be set up for these rates.
  std::unique_ptr<ResamplerBackend> (*make_resampler)(int from_rate, int to_rate);
};

inline constexpr const char* CodecModuleFile = "sonarod-codecs.so";
inline constexpr const char* CodecModuleEntry = "sonarod_codec_module";
using CodecModuleEntryFunction = const CodecModule* (*)();

// The loaded module's functions; null (and the message shown once) when it cannot be loaded.
const CodecModule* codec_module();

}  // namespace sonarod::platform
