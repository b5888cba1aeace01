#include "platform/media/pulse_audio_output.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>

namespace sonarod::platform {

namespace {

// The latency asked of the server, from the frame rendered to the frame heard. The server may
// grant more (a sink that cannot go lower) or, when another client asks for less, run its device
// faster; the stream's buffer then stays near this, refilled from the server's own thread. 50 ms
// plays without a gap under full load on two cores and keeps a clicked note and a pause prompt.
constexpr pa_usec_t TargetLatencyUs = 50000;

std::int64_t steady_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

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
class PulseAudioOutput final : public AudioOutput {
 public:
  ~PulseAudioOutput() override { stop(); }

  bool start(int channels, RenderFunction render) override {
    stop();
    channels_ = channels;
    render_ = std::move(render);
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return false;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "SonaroD");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "sonarod");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "SonaroD", properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) return fail_start();
    pa_context_set_state_callback(context_, &PulseAudioOutput::on_context_state, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return fail_start();
    pa_threaded_mainloop_lock(loop_);
    if (pa_threaded_mainloop_start(loop_) < 0) {
      pa_threaded_mainloop_unlock(loop_);
      return fail_start();
    }
    bool ready = wait_for_context() && open_stream();
    pa_threaded_mainloop_unlock(loop_);
    if (!ready) return fail_start();
    return true;
  }

  void stop() override {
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

  std::int64_t played_frames() const override {
    // Never takes the loop's lock: a user-interface thread preempted while holding it would
    // starve the thread that feeds the stream. The server's time is noted on that thread at each
    // write and timing report and carried on here in real time.
    const std::int64_t now = steady_us();
    if (failed_.load()) return heard_.load() + (now - failed_at_us_.load()) * StreamRate / 1000000;
    const std::int64_t origin = origin_us_.load();
    if (origin != NoOrigin) note_heard((now - origin) * StreamRate / 1000000);
    return heard_.load();
  }

  bool failed() const override { return failed_.load(); }

 private:
  bool fail_start() {
    stop();
    return false;
  }

  // The interpolated time may step back a little when a real report arrives, and run on past
  // what was rendered while the server waits; the position does neither.
  void note_heard(std::int64_t frames) const {
    frames = std::min(frames, rendered_.load());
    std::int64_t before = heard_.load();
    while (frames > before && !heard_.compare_exchange_weak(before, frames)) {
    }
  }

  void mark_failed() {
    if (failed_.exchange(true)) return;
    failed_at_us_.store(steady_us());
  }

  // With the loop's lock held.
  bool wait_for_context() {
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(state)) return false;
      pa_threaded_mainloop_wait(loop_);
    }
  }

  // With the loop's lock held.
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
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) return false;
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(state)) return false;
      pa_threaded_mainloop_wait(loop_);
    }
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
      render_(static_cast<float*>(data), static_cast<int>(size / frame_bytes));
      if (pa_stream_write(stream_, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      rendered_.fetch_add(static_cast<std::int64_t>(size / frame_bytes));
      bytes -= size;
    }
  }

  static void on_context_state(pa_context* context, void* self_pointer) {
    auto* self = static_cast<PulseAudioOutput*>(self_pointer);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) self->mark_failed();
    pa_threaded_mainloop_signal(self->loop_, 0);
  }

  static void on_stream_state(pa_stream* stream, void* self_pointer) {
    auto* self = static_cast<PulseAudioOutput*>(self_pointer);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) self->mark_failed();
    pa_threaded_mainloop_signal(self->loop_, 0);
  }

  // On the loop's thread, with its lock held: the stream's time now, as the server reports it
  // (interpolated since its last report).
  void note_time(pa_stream* stream) {
    pa_usec_t time = 0;
    if (pa_stream_get_time(stream, &time) != 0) return;
    origin_us_.store(steady_us() - static_cast<std::int64_t>(time));
    note_heard(static_cast<std::int64_t>(time) * StreamRate / 1000000);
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
  std::atomic<bool> failed_{false};
  std::atomic<std::int64_t> failed_at_us_{0};
  mutable std::atomic<std::int64_t> heard_{0};
  bool priority_raised_ = false;  // on the loop's thread only
  std::atomic<std::int64_t> rendered_{0};  // frames written into the stream
  // The stream's time as last reported, kept as the steady-clock time at which its frame 0 was
  // heard (one value, so the reader never waits for the writer); written on the loop's thread.
  static constexpr std::int64_t NoOrigin = INT64_MIN;
  std::atomic<std::int64_t> origin_us_{NoOrigin};
};

}  // namespace

std::unique_ptr<AudioOutput> make_pulse_audio_output() { return std::make_unique<PulseAudioOutput>(); }

AudioOutputFactory pulse_audio_outputs() { return &make_pulse_audio_output; }

}  // namespace sonarod::platform
