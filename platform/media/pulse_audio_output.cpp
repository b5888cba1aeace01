#include "platform/media/pulse_audio_output.h"

#include "platform/audio/clock.h"
#include "platform/audio/heard_position.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace sonarod::platform {

namespace {

// The latency asked of the server, from the frame rendered to the frame heard. The server may
// grant more (a sink that cannot go lower) or, when another client asks for less, run its device
// faster; it splits the rest between the device and the stream's buffer, which is refilled from
// the library's thread whenever RefillUs of it have been played.
//
// What the buffer holds at its lowest is what a stall of the feeding thread or of the server may
// take without a gap, and the server keeps the device's part for itself even when the device runs
// faster. At 50 ms with the default refill (a quarter) the buffer ran down to 25 ms, and a virtual
// machine's core taken away for 30 ms now and then was heard as a gap in about one run in five of
// a 20-second listening test. At 70 ms refilled every 10 ms it runs between 40 and 45 ms, so a
// pause, a jump or a clicked note is heard within about 47 ms on a device that runs faster (the
// test's server) and 70 ms on one that takes its part. Refilling every 5 ms would keep it fuller
// still, at twice the wake-ups of the feeding thread (1.5 % of a core more while playing).
constexpr pa_usec_t TargetLatencyUs = 70000;
constexpr pa_usec_t RefillUs = 10000;

// Every stream begins with this much silence before the first frame rendered; positions are
// counted from its end. The sink takes a new stream in by rewriting what it had already mixed
// ahead, and what had left it by then (a monitor's recording) would miss the stream's first
// frames: the first sound of a connection made just before PLAY now comes after the sink mixes
// the stream, as it did when the stream was connected at the opening and played silence first.
constexpr std::int64_t LeadInUs = 50000;

// The thread that feeds the stream must run when the server asks, even when the window and other
// programs keep every core busy: a low real-time priority where the system allows it (root, or a
// user with a real-time limit as audio users get), else a raised nice value where allowed, else
// as it is. It only ever renders one block and sleeps again.
void raise_feeding_thread_priority() {
  sched_param param{};
  param.sched_priority = std::min(5, sched_get_priority_max(SCHED_RR));
  if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -11);
}

// The stream is fed in the write callback, on the client library's thread, with the threaded
// main loop's lock held. The position is the stream's time as the server reports it, with
// timing updates interpolated between reports: what is heard now, after the server's buffer and
// the device's latency.
//
// start() only sets the connection going: the context and then the stream are made ready by the
// library's thread, which reports each step in the state callbacks, so the thread that starts
// playback never waits for a server (one that hangs would hold it for the library's 30 s
// timeout). Until the stream plays the output is connecting and nothing is heard.
class PulseAudioOutput final : public AudioOutput {
 public:
  PulseAudioOutput() : position_(steady_clock(), StreamRate) {}
  ~PulseAudioOutput() override { stop(); }

  bool start(int channels, RenderFunction render) override {
    stop();
    channels_ = channels;
    render_ = std::move(render);
    position_.reset();
    unreached_.store(false);
    lead_in_left_ = LeadInUs * StreamRate / 1000000;
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return false;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "SonaroD");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "sonarod");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "SonaroD", properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) return fail_start();
    pa_context_set_state_callback(context_, &PulseAudioOutput::on_context_state, this);
    // Fails here only when no server can be tried at all (no socket where one is looked for).
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return fail_start();
    connecting_.store(true);
    if (pa_threaded_mainloop_start(loop_) < 0) return fail_start();
    return true;
  }

  void stop() override {
    connecting_.store(false);
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
      // After this no callback renders again: the caller may free what render_ uses.
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
      stream_ = nullptr;
    }
    if (context_ != nullptr) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
      context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }

  // Never takes the loop's lock: a user-interface thread preempted while holding it would
  // starve the thread that feeds the stream.
  // A stream whose server never answered played nothing: its position does not run on in real
  // time after the failure as a lost stream's does.
  std::int64_t played_frames() const override { return unreached_.load() ? 0 : position_.heard_frames(); }
  bool failed() const override { return position_.failed(); }
  bool connecting() const override { return connecting_.load(); }
  bool failed_unreached() const override { return unreached_.load(); }

 private:
  bool fail_start() {
    stop();
    return false;
  }

  // On the loop's thread. A failure while connecting means the server was never reached.
  void mark_failed() {
    if (connecting_.exchange(false)) unreached_.store(true);
    position_.mark_failed();
  }

  // On the loop's thread, with its lock held, once the context is ready.
  bool open_stream() {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = StreamRate;
    spec.channels = static_cast<std::uint8_t>(channels_);
    if (!pa_sample_spec_valid(&spec)) return false;
    pa_channel_map map;
    if (pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT) == nullptr) return false;
    stream_ = pa_stream_new(context_, "SonaroD", &spec, &map);
    if (stream_ == nullptr) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioOutput::on_stream_state, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOutput::on_write, this);
    pa_stream_set_latency_update_callback(stream_, &PulseAudioOutput::on_timing, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(TargetLatencyUs, &spec));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(RefillUs, &spec));
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    return pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) == 0;
  }

  void write(std::size_t bytes) {
    const std::size_t frame_bytes = std::size_t(channels_) * sizeof(float);
    while (bytes >= frame_bytes) {
      void* data = nullptr;
      std::size_t size = bytes;
      if (pa_stream_begin_write(stream_, &data, &size) < 0 || data == nullptr) return;
      size -= size % frame_bytes;
      if (size == 0) {
        pa_stream_cancel_write(stream_);
        return;
      }
      std::memset(data, 0, size);
      const std::int64_t frames = static_cast<std::int64_t>(size / frame_bytes);
      const std::int64_t silent = std::min(frames, lead_in_left_);
      if (frames > silent) {
        render_(static_cast<float*>(data) + silent * channels_, static_cast<int>(frames - silent));
      }
      if (pa_stream_write(stream_, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      lead_in_left_ -= silent;
      position_.note_rendered(frames - silent);
      bytes -= size;
    }
  }

  static void on_context_state(pa_context* context, void* self_pointer) {
    auto* self = static_cast<PulseAudioOutput*>(self_pointer);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && self->stream_ == nullptr) {
      if (!self->open_stream()) self->mark_failed();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
      self->mark_failed();
    }
  }

  static void on_stream_state(pa_stream* stream, void* self_pointer) {
    auto* self = static_cast<PulseAudioOutput*>(self_pointer);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
      self->connecting_.store(false);
    } else if (!PA_STREAM_IS_GOOD(state)) {
      self->mark_failed();
    }
  }

  // On the loop's thread, with its lock held: the stream's time now, as the server reports it
  // (interpolated since its last report).
  void note_time(pa_stream* stream) {
    pa_usec_t time = 0;
    if (pa_stream_get_time(stream, &time) != 0) return;
    position_.note_stream_time(static_cast<std::int64_t>(time) - LeadInUs);
  }

  static void on_write(pa_stream* stream, std::size_t bytes, void* self_pointer) {
    auto* self = static_cast<PulseAudioOutput*>(self_pointer);
    if (!self->priority_raised_) {
      self->priority_raised_ = true;
      raise_feeding_thread_priority();
    }
    self->note_time(stream);
    self->write(bytes);
  }

  static void on_timing(pa_stream* stream, void* self_pointer) {
    static_cast<PulseAudioOutput*>(self_pointer)->note_time(stream);
  }

  int channels_ = 2;
  RenderFunction render_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool priority_raised_ = false;  // on the loop's thread only
  std::int64_t lead_in_left_ = 0;  // frames of the lead-in still to write; on the loop's thread
  // Rendered and heard frames and the failure, noted on the loop's thread, read on any.
  HeardPosition position_;
  std::atomic<bool> connecting_{false};  // from start() until the stream is ready or fails
  std::atomic<bool> unreached_{false};   // failed while connecting
};

}  // namespace

std::unique_ptr<AudioOutput> make_pulse_audio_output() { return std::make_unique<PulseAudioOutput>(); }

AudioOutputFactory pulse_audio_outputs() { return &make_pulse_audio_output; }

}  // namespace sonarod::platform
