// The decoder of the codec module, on FFmpeg's libraries (AudioDecoder tells what it does).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/codec_backends.h"

namespace sonarod::platform {

class FfmpegDecoder final : public DecoderBackend {
 public:
  FfmpegDecoder();
  ~FfmpegDecoder() override;
  FfmpegDecoder(const FfmpegDecoder&) = delete;
  FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

  DecoderOpenResult open(const std::string& path) override;
  void close() override;
  bool is_open() const override;
  const DecodedFormat& format() const override { return format_; }
  int read(float* out, int frames) override;
  bool at_end() const override { return at_end_; }
  bool failed() const override { return failed_; }
  std::int64_t position() const override { return position_; }
  bool seek(std::int64_t frame) override;

 private:
  struct Impl;
  static std::unique_ptr<Impl> open_stream(const std::string& path, DecoderOpenResult& result);
  // Takes the next decoded frame into the pending buffer; false at the end of the stream.
  bool decode_next();
  // Opens the file anew and reads from sample frame 0.
  bool restart_from_beginning();

  std::unique_ptr<Impl> impl_;
  std::string path_;
  DecodedFormat format_;
  std::int64_t position_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace sonarod::platform
