// The program's side of the codec module: the module loaded once, at the first decoder, stretcher
// or resampler, and the classes that hand their work to what it makes.
#include <algorithm>

#include "common/translated_text.h"
#include "platform/audio/codec_backends.h"
#include "platform/files/message_sink.h"
#include "platform/files/private_module.h"

namespace sonarod::platform {
namespace {

constexpr const char* MissingModuleMessage =
    SONAROD_TEXT("Messages", "音声の読み込みと再生速度の部品を読み込めません. インストールを確かめてください");

// Finds the entry function by name and calls it for the table of makers. A missing entry and an
// entry that returns null end alike: the message is shown and the caller gets null.
const CodecModule* load_codec_module() {
  std::string error;
  const auto entry = reinterpret_cast<CodecModuleEntryFunction>(
      private_module_entry(CodecModuleFile, CodecModuleEntry, error));
  const CodecModule* module = entry ? entry() : nullptr;
  if (!module) show_message(common::translated(MissingModuleMessage) + ": " + error);
  return module;
}

// format() returns a reference, so a decoder without a backend needs an object that outlives the
// call.
const DecodedFormat NoFormat{};

}  // namespace

const CodecModule* codec_module() {
  // A local static is initialised once even when several threads come first together. A null
  // result is kept as well, so a failed load is not tried again while the process runs.
  static const CodecModule* const module = load_codec_module();
  return module;
}

AudioDecoder::AudioDecoder() = default;
// Defined here, where DecoderBackend is a complete type, as destroying backend_ requires.
AudioDecoder::~AudioDecoder() = default;

DecoderOpenResult AudioDecoder::open(const std::string& path) {
  close();
  if (!backend_) {
    const CodecModule* module = codec_module();
    // backend_ stays null, so the other methods go on answering as for a decoder with nothing
    // open, and a later open() comes back to this test.
    if (!module) return DecoderOpenResult::NotReadable;
    backend_ = module->make_decoder();
  }
  return backend_->open(path);
}

void AudioDecoder::close() {
  if (backend_) backend_->close();
}

bool AudioDecoder::is_open() const {
  return backend_ && backend_->is_open();
}

const DecodedFormat& AudioDecoder::format() const {
  return backend_ ? backend_->format() : NoFormat;
}

int AudioDecoder::read(float* out, int frames) {
  return backend_ ? backend_->read(out, frames) : 0;
}

// Also false while there is no backend, although read() then gives 0 frames.
bool AudioDecoder::at_end() const {
  return backend_ && backend_->at_end();
}

bool AudioDecoder::failed() const {
  return backend_ && backend_->failed();
}

std::int64_t AudioDecoder::position() const {
  return backend_ ? backend_->position() : 0;
}

bool AudioDecoder::seek(std::int64_t frame) {
  return backend_ && backend_->seek(frame);
}

// The channel count is raised to at least 1 before the backend sees it, so the backend and the
// silence written by render() use the same count.
TimeStretcher::TimeStretcher(int channels, int sample_rate, StretchEngine engine, int max_block)
    : channels_(std::max(channels, 1)), engine_(engine) {
  if (const CodecModule* module = codec_module())
    backend_ = module->make_stretcher(channels_, sample_rate, engine, max_block);
}

TimeStretcher::~TimeStretcher() = default;

void TimeStretcher::restart(double speed, int semitones, const StretchInput& before) {
  if (backend_) backend_->restart(speed, semitones, before);
}

int TimeStretcher::pad_frames(double speed, int semitones) {
  return backend_ ? backend_->pad_frames(speed, semitones) : 0;
}

void TimeStretcher::render(float* out, int frames, const StretchInput& next) {
  if (backend_) {
    backend_->render(out, frames, next);
  } else {
    // Without a backend the caller still gets a fully written block: 256 frames of 2 channels
    // clear 512 floats. A negative count is raised to 0 before the cast, which would otherwise
    // make it huge.
    std::fill_n(out, static_cast<std::size_t>(std::max(frames, 0)) * channels_, 0.0f);
  }
}

MonoResampler::MonoResampler() = default;
MonoResampler::~MonoResampler() = default;

bool MonoResampler::open(int from_rate, int to_rate) {
  const CodecModule* module = codec_module();
  // Replaces the resampler of an earlier open() even when this one fails; room_for() and convert()
  // then return 0.
  backend_ = module ? module->make_resampler(from_rate, to_rate) : nullptr;
  return backend_ != nullptr;
}

int MonoResampler::room_for(int input_frames) const {
  return backend_ ? backend_->room_for(input_frames) : 0;
}

int MonoResampler::convert(const float* in, int count, float* out, int room) {
  return backend_ ? backend_->convert(in, count, out, room) : 0;
}

}  // namespace sonarod::platform
