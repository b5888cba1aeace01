/*
 * Plays rendered float frames on Qt's default output by letting a QAudioSink pull them. start()
 * wraps the render function in a PullDevice and hands that to the sink, whose reads then drive the
 * rendering. played_frames() derives the position from the sink's own counters, so nothing is
 * counted while rendering.
 */
#include "platform/qt_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <atomic>
#include <cstring>
#include <vector>

namespace sonarod::platform {

namespace {

constexpr int BufferMs = 60;  // what the sink keeps queued: the latency of a clicked note

// The stream as a sequential device that never runs dry: each read renders the next block.
class PullDevice final : public QIODevice {
 public:
  PullDevice(int channels, RenderFunction render) : channels_(channels), render_(std::move(render)) {}

  qint64 readData(char* data, qint64 max_bytes) override {
    const qint64 frame_bytes = qint64(channels_) * qint64(sizeof(float));
    // Only whole frames are given: in stereo a frame is 8 bytes, so a request for 1003 bytes
    // renders 125 frames and returns 1000.
    const int frames = static_cast<int>(max_bytes / frame_bytes);
    if (frames <= 0) return 0;
    // Rendering goes through block_ because a char pointer promises no alignment for floats.
    // Samples that render_ leaves untouched play as silence.
    block_.assign(static_cast<std::size_t>(frames) * channels_, 0.0f);
    render_(block_.data(), frames);
    std::memcpy(data, block_.data(), static_cast<std::size_t>(frames * frame_bytes));
    return frames * frame_bytes;
  }
  qint64 writeData(const char*, qint64) override { return -1; }
  // A large constant, so the sink does not take the source for nearly used up.
  qint64 bytesAvailable() const override { return (qint64(1) << 30) + QIODevice::bytesAvailable(); }
  bool isSequential() const override { return true; }

 private:
  int channels_;
  RenderFunction render_;
  std::vector<float> block_;
};

class QtAudioOutput final : public AudioOutput {
 public:
  ~QtAudioOutput() override { stop(); }

  bool start(int channels, RenderFunction render) override {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    QAudioFormat format;
    format.setSampleRate(StreamRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format)) return false;
    channels_ = channels;
    device_ = std::make_unique<PullDevice>(channels, std::move(render));
    // The device must be open before the sink starts, as a closed QIODevice refuses reads.
    device_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    // bytesForDuration takes microseconds, hence the factor of 1000.
    sink_->setBufferSize(format.bytesForDuration(BufferMs * 1000));
    sink_->start(device_.get());
    if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
      stop();
      return false;
    }
    return true;
  }

  void stop() override {
    // The sink reads through a plain pointer to device_, so it is stopped and destroyed first.
    // Before any start both are null and nothing happens.
    if (sink_ != nullptr) sink_->stop();
    sink_.reset();
    device_.reset();
  }

  std::int64_t played_frames() const override {
    if (sink_ == nullptr) return 0;
    // Multiplying before dividing keeps the fraction of a second: at a rate of 48000, 500000 µs
    // are 24000 frames.
    const std::int64_t processed = sink_->processedUSecs() * StreamRate / 1000000;
    const std::int64_t frame_bytes = std::int64_t(channels_) * std::int64_t(sizeof(float));
    // Frames still queued have not been heard: 4800 queued bytes in stereo are 600 frames, which
    // leaves 23400 of those 24000.
    const std::int64_t buffered = (sink_->bufferSize() - sink_->bytesFree()) / frame_bytes;
    return processed > buffered ? processed - buffered : 0;
  }

 private:
  int channels_ = 2;
  std::unique_ptr<PullDevice> device_;
  std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

std::unique_ptr<AudioOutput> make_qt_audio_output() {
  // Without a device there is no output object at all. start() asks again, since the default
  // device may change in between.
  if (QMediaDevices::defaultAudioOutput().isNull()) return nullptr;
  return std::make_unique<QtAudioOutput>();
}

AudioOutputFactory qt_audio_outputs() { return &make_qt_audio_output; }

}  // namespace sonarod::platform
