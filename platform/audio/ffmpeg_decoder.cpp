#include "platform/audio/ffmpeg_decoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace sonarod::platform {
namespace {

// Sample frames decoded before a seek target and dropped, so that the decoder's state (the MP3 bit
// reservoir, the overlap of transform codecs) is the one a decoding from the start has there.
constexpr std::int64_t SeekPrerollFrames = 8192;
// A forward jump shorter than this decodes on instead of seeking (sample frames at the file's rate
// are this many seconds).
constexpr std::int64_t DecodeOnSeconds = 2;
// A stream that ends this much before the length its file states has been cut short.
constexpr double CutShortToleranceSeconds = 0.2;

// Channel `channel` of `frame` as floats into out[0], out[stride], out[2 × stride], ...
template <typename Sample, typename Convert>
void take_channel(const AVFrame* frame, int channel, float* out, int stride, Convert convert) {
  const int count = frame->nb_samples;
  const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format)) != 0;
  const auto* data = reinterpret_cast<const Sample*>(frame->extended_data[planar ? channel : 0]);
  const int step = planar ? 1 : frame->ch_layout.nb_channels;
  if (!planar) data += channel;
  for (int i = 0; i < count; ++i)
    out[static_cast<std::size_t>(i) * stride] = convert(data[static_cast<std::size_t>(i) * step]);
}

// Every channel of `frame` into `out`, interleaved floats of full scale ±1.0.
void convert_frame(const AVFrame* frame, float* out) {
  const int channels = frame->ch_layout.nb_channels;
  for (int c = 0; c < channels; ++c) {
    float* target = out + c;
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame->format))) {
      case AV_SAMPLE_FMT_U8:
        take_channel<std::uint8_t>(frame, c, target, channels, [](std::uint8_t v) {
          return (static_cast<int>(v) - 128) * (1.0f / 128.0f);
        });
        break;
      case AV_SAMPLE_FMT_S16:
        take_channel<std::int16_t>(frame, c, target, channels,
                                   [](std::int16_t v) { return v * (1.0f / 32768.0f); });
        break;
      case AV_SAMPLE_FMT_S32:
        take_channel<std::int32_t>(frame, c, target, channels, [](std::int32_t v) {
          return static_cast<float>(v * (1.0 / 2147483648.0));
        });
        break;
      case AV_SAMPLE_FMT_S64:
        take_channel<std::int64_t>(frame, c, target, channels, [](std::int64_t v) {
          return static_cast<float>(static_cast<double>(v) * (1.0 / 9223372036854775808.0));
        });
        break;
      case AV_SAMPLE_FMT_FLT:
        take_channel<float>(frame, c, target, channels, [](float v) { return v; });
        break;
      case AV_SAMPLE_FMT_DBL:
        take_channel<double>(frame, c, target, channels, [](double v) { return static_cast<float>(v); });
        break;
      default:
        take_channel<std::uint8_t>(frame, c, target, channels, [](std::uint8_t) { return 0.0f; });
        break;
    }
  }
}

}  // namespace

struct FfmpegDecoder::Impl {
  ~Impl() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&container);
  }

  AVFormatContext* container = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream_index = -1;
  AVRational time_base{1, 1};
  bool draining = false;  // the end of the file reached; the decoder hands out what it holds
  // The decoded frame being read: interleaved floats, and how many of its sample frames are read.
  std::vector<float> pending;
  int pending_frames = 0;
  int pending_read = 0;
  std::int64_t pending_pts = AV_NOPTS_VALUE;  // its time stamp, in time_base
  // The time stamp of the first decoded frame of the stream: sample frame 0.
  std::int64_t origin_pts = AV_NOPTS_VALUE;
  std::int64_t stated_end_frames = 0;  // the length the file states when it is a reliable one
};

FfmpegDecoder::FfmpegDecoder() = default;
FfmpegDecoder::~FfmpegDecoder() {
  close();
}

bool FfmpegDecoder::is_open() const {
  return impl_ != nullptr;
}

void FfmpegDecoder::close() {
  impl_.reset();
  path_.clear();
  format_ = DecodedFormat{};
  position_ = 0;
  at_end_ = false;
  failed_ = false;
}

// Opens the container and the decoder of its first audio stream; sets `result`.
std::unique_ptr<FfmpegDecoder::Impl> FfmpegDecoder::open_stream(const std::string& path,
                                                                DecoderOpenResult& result) {
  result = DecoderOpenResult::NotReadable;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    result = DecoderOpenResult::CannotOpen;
    return nullptr;
  }
  av_log_set_level(AV_LOG_QUIET);  // every failure is told to the caller, nothing goes to stderr

  auto impl = std::make_unique<Impl>();
  const int opened = avformat_open_input(&impl->container, path.c_str(), nullptr, nullptr);
  if (opened == AVERROR(ENOENT) || opened == AVERROR(EACCES) || opened == AVERROR(EISDIR)) {
    result = DecoderOpenResult::CannotOpen;
    return nullptr;
  }
  if (opened < 0 || avformat_find_stream_info(impl->container, nullptr) < 0) return nullptr;

  const AVCodec* decoder = nullptr;
  impl->stream_index = av_find_best_stream(impl->container, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (impl->stream_index < 0 || decoder == nullptr) {
    // Streams, none of them sound (a video without audio); a sound stream that cannot be decoded,
    // or no stream at all, is a file we cannot read.
    bool any_audio = false;
    for (unsigned i = 0; i < impl->container->nb_streams; ++i) {
      any_audio = any_audio || impl->container->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    if (!any_audio && impl->container->nb_streams > 0) result = DecoderOpenResult::NoAudioStream;
    return nullptr;
  }
  AVStream* stream = impl->container->streams[impl->stream_index];
  for (unsigned i = 0; i < impl->container->nb_streams; ++i) {
    if (static_cast<int>(i) != impl->stream_index) impl->container->streams[i]->discard = AVDISCARD_ALL;
  }
  impl->time_base = stream->time_base;

  impl->codec = avcodec_alloc_context3(decoder);
  impl->packet = av_packet_alloc();
  impl->frame = av_frame_alloc();
  if (impl->codec == nullptr || impl->packet == nullptr || impl->frame == nullptr ||
      avcodec_parameters_to_context(impl->codec, stream->codecpar) < 0) {
    return nullptr;
  }
  impl->codec->pkt_timebase = stream->time_base;
  if (avcodec_open2(impl->codec, decoder, nullptr) < 0) return nullptr;
  result = DecoderOpenResult::Ok;
  return impl;
}

DecoderOpenResult FfmpegDecoder::open(const std::string& path) {
  close();
  DecoderOpenResult result;
  impl_ = open_stream(path, result);
  if (impl_ == nullptr) return result;
  const AVCodecContext* codec = impl_->codec;
  const AVStream* stream = impl_->container->streams[impl_->stream_index];
  const int channels = codec->ch_layout.nb_channels;
  const int rate = codec->sample_rate;
  if (channels < 1 || channels > 64 || rate < 1000 || rate > 768000) {
    close();
    return DecoderOpenResult::NotReadable;
  }
  format_.channel_count = channels;
  format_.sample_rate = rate;
  if (stream->duration > 0) {
    format_.stated_frame_count = av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
  } else if (impl_->container->duration > 0) {
    format_.stated_frame_count = av_rescale(impl_->container->duration, rate, AV_TIME_BASE);
  }
  // Only a length the stream itself states (not one guessed from the bit rate or the time stamps
  // of its end) tells that a file has been cut short.
  format_.length_stated_by_stream =
      impl_->container->duration_estimation_method == AVFMT_DURATION_FROM_STREAM;
  const std::int64_t stated_end = format_.length_stated_by_stream ? format_.stated_frame_count : 0;

  // Sample frame 0 in time stamps: the second decoded frame's stamp less the first frame's length.
  // The first frame may have lost the encoder's priming, and containers differ in whether its
  // stamp tells that; from the second frame on the stamps and the samples run together.
  if (!decode_next() || impl_->pending_frames == 0) {
    close();
    return DecoderOpenResult::NotReadable;
  }
  const std::int64_t first_pts = impl_->pending_pts;
  const int first_frames = impl_->pending_frames;
  std::int64_t origin = first_pts;
  if (decode_next() && impl_->pending_pts != AV_NOPTS_VALUE) {
    origin = impl_->pending_pts - av_rescale_q(first_frames, AVRational{1, rate}, impl_->time_base);
  }
  if (failed_) {
    close();
    return DecoderOpenResult::NotReadable;
  }
  // Read again from the start, as a fresh opening does.
  path_ = path;
  if (!restart_from_beginning()) {
    close();
    return DecoderOpenResult::NotReadable;
  }
  impl_->origin_pts = origin;
  impl_->stated_end_frames = stated_end;
  return DecoderOpenResult::Ok;
}

bool FfmpegDecoder::decode_next() {
  Impl& d = *impl_;
  d.pending_frames = 0;
  d.pending_read = 0;
  for (;;) {
    const int received = avcodec_receive_frame(d.codec, d.frame);
    if (received == 0) {
      const int count = d.frame->nb_samples;
      const int channels = format_.channel_count;
      if (d.frame->ch_layout.nb_channels != channels || d.frame->sample_rate != format_.sample_rate) {
        // A stream that changes its channels or rate midway is not one recording.
        av_frame_unref(d.frame);
        failed_ = at_end_ = true;
        return false;
      }
      d.pending.resize(static_cast<std::size_t>(count) * channels);
      convert_frame(d.frame, d.pending.data());
      d.pending_frames = count;
      d.pending_pts = d.frame->pts != AV_NOPTS_VALUE ? d.frame->pts : d.frame->best_effort_timestamp;
      av_frame_unref(d.frame);
      if (count == 0) continue;
      return true;
    }
    if (received == AVERROR_EOF) {
      at_end_ = true;
      return false;
    }
    if (received != AVERROR(EAGAIN) || d.draining) {
      failed_ = at_end_ = true;
      return false;
    }
    // The decoder wants more: the next packet of our stream, or the end.
    for (;;) {
      const int read = av_read_frame(d.container, d.packet);
      if (read == AVERROR_EOF) {
        d.draining = true;
        avcodec_send_packet(d.codec, nullptr);
        break;
      }
      if (read < 0) {
        failed_ = at_end_ = true;
        return false;
      }
      if (d.packet->stream_index != d.stream_index) {
        av_packet_unref(d.packet);
        continue;
      }
      const int sent = avcodec_send_packet(d.codec, d.packet);
      av_packet_unref(d.packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        failed_ = at_end_ = true;
        return false;
      }
      break;
    }
  }
}

int FfmpegDecoder::read(float* out, int frames) {
  if (impl_ == nullptr || frames <= 0) return 0;
  Impl& d = *impl_;
  const int channels = format_.channel_count;
  int written = 0;
  while (written < frames) {
    if (d.pending_read == d.pending_frames) {
      if (at_end_ || !decode_next()) break;
    }
    const int count = std::min(frames - written, d.pending_frames - d.pending_read);
    std::memcpy(out + static_cast<std::size_t>(written) * channels,
                d.pending.data() + static_cast<std::size_t>(d.pending_read) * channels,
                static_cast<std::size_t>(count) * channels * sizeof(float));
    d.pending_read += count;
    written += count;
    position_ += count;
  }
  if (at_end_ && !failed_ && d.pending_read == d.pending_frames && d.stated_end_frames > 0 &&
      position_ <
          d.stated_end_frames - static_cast<std::int64_t>(CutShortToleranceSeconds * format_.sample_rate)) {
    failed_ = true;  // the stream ended well before the length its file states
  }
  return written;
}

bool FfmpegDecoder::restart_from_beginning() {
  // Opened anew: a seek to the start does not bring back everything of a first reading (the
  // priming some containers drop only from their first packet).
  DecoderOpenResult result;
  std::unique_ptr<Impl> fresh = open_stream(path_, result);
  if (fresh == nullptr) {
    failed_ = at_end_ = true;
    return false;
  }
  fresh->origin_pts = impl_->origin_pts;
  fresh->stated_end_frames = impl_->stated_end_frames;
  impl_ = std::move(fresh);
  at_end_ = false;
  position_ = 0;
  return true;
}

bool FfmpegDecoder::seek(std::int64_t frame) {
  if (impl_ == nullptr || failed_) return false;
  Impl& d = *impl_;
  frame = std::max<std::int64_t>(frame, 0);
  const std::int64_t rate = format_.sample_rate;
  std::vector<float> dropped;
  const auto decode_on_to = [&](std::int64_t target) {
    dropped.resize(static_cast<std::size_t>(4096) * format_.channel_count);
    while (position_ < target && !at_end_) {
      read(dropped.data(), static_cast<int>(std::min<std::int64_t>(4096, target - position_)));
    }
    if (position_ < target) position_ = target;  // past the end: reads give nothing
    return !failed_;
  };
  if (frame >= position_ && frame - position_ < DecodeOnSeconds * rate) return decode_on_to(frame);

  // Seek to a packet before the target, then find where the decoded frames are by their time
  // stamps and drop what comes before the target.
  const std::int64_t preroll = SeekPrerollFrames + d.codec->seek_preroll;
  const std::int64_t from = std::max<std::int64_t>(0, frame - preroll);
  const std::int64_t timestamp =
      d.origin_pts + av_rescale_q(from, AVRational{1, static_cast<int>(rate)}, d.time_base);
  if (from == 0 || av_seek_frame(d.container, d.stream_index, timestamp, AVSEEK_FLAG_BACKWARD) < 0) {
    return restart_from_beginning() && decode_on_to(frame);
  }
  avcodec_flush_buffers(d.codec);
  d.draining = false;
  at_end_ = false;
  d.pending_frames = d.pending_read = 0;
  if (!decode_next()) {
    if (failed_) return false;
    position_ = frame;  // the target lies past the end
    return true;
  }
  if (d.pending_pts == AV_NOPTS_VALUE) return restart_from_beginning() && decode_on_to(frame);
  const std::int64_t landed =
      av_rescale_q(d.pending_pts - d.origin_pts, d.time_base, AVRational{1, static_cast<int>(rate)});
  // A container that lands after the point asked for (or without the decoder's warm-up) is read
  // from the start instead.
  if (landed > from || landed < 0) return restart_from_beginning() && decode_on_to(frame);
  position_ = landed;
  return decode_on_to(frame);
}

}  // namespace sonarod::platform
