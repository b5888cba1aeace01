/*
 * Plays one recording through an output stream, or silently against the clock when there is no
 * output. Stream frames count what has been rendered, and segments_ records from which stream
 * frame each course (start, speed, pitch, loop, running or not) applies. Control methods do not
 * touch the sound directly: they add a segment at the head through change(), and render(), called
 * by the output, picks up the newest one. mutex_ guards the state both sides share. Recording
 * positions, called file frames here, are counted at StreamRate, not at the file's own rate.
 */
#include "platform/audio/audio_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/translated_text.h"
#include "platform/files/message_sink.h"

namespace sonarod::platform {

namespace {

constexpr const char* CannotOpenText = SONAROD_TEXT("Messages", "再生するファイルを開けません: ");
constexpr const char* UnsupportedText = SONAROD_TEXT("Messages", "このファイルは再生できない形式です: ");
constexpr const char* LostServerText =
    SONAROD_TEXT("Messages", "サウンドサーバーとの接続が切れました。音を出さずに再生を続けます。");

}  // namespace

AudioPlayer::AudioPlayer(const Clock& clock, AudioOutputFactory outputs)
    : clock_(clock), outputs_(std::move(outputs)) {}

AudioPlayer::~AudioPlayer() { close(); }

// The old source is detached before the pointer changes, so it gets its own output back. Null just
// removes it. The pointer is not owned, so the source has to outlive its time here.
void AudioPlayer::set_mix_in(StreamMixIn* mix_in) {
  detach_mix_in();
  {
    std::lock_guard lock(mutex_);
    mix_in_ = mix_in;
  }
  if (output_ != nullptr) attach_mix_in();
}

void AudioPlayer::attach_mix_in() {
  // mix_in_ is only written on this thread, so reading it unlocked here is safe.
  if (mix_in_ == nullptr) return;
  // Its own output stops first, then the stream takes it in: it never plays on both.
  mix_in_->attach();
  std::lock_guard lock(mutex_);
  mix_in_attached_ = true;
}

void AudioPlayer::detach_mix_in() {
  StreamMixIn* detached = nullptr;
  {
    // Once this lock is released no render is inside mix_into() nor will start one, so the
    // mix-in can take its own output back (or be destroyed) without being heard twice.
    std::lock_guard lock(mutex_);
    // The flag makes a second call do nothing, so close() and check_output() can both call this
    // without knowing whether a source is attached.
    if (mix_in_attached_) detached = mix_in_;
    mix_in_attached_ = false;
  }
  if (detached != nullptr) detached->detach();
}

// The previous file is closed first, so after a failed open nothing is open. On success the player
// stands paused at frame 0. The result of start_output() is ignored, because without an output the
// clock moves the position.
int AudioPlayer::open(const std::string& path) {
  close();
  const PcmOpenResult opened = file_.open(path);
  if (opened != PcmOpenResult::Ok) {
    const bool missing = opened == PcmOpenResult::CannotOpen;
    show_message(common::translated(missing ? CannotOpenText : UnsupportedText) + path);
    return finish(missing ? PlayerCannotOpen : PlayerUnsupported);
  }
  const PcmFormat& format = file_.format();
  {
    std::lock_guard lock(mutex_);
    // At least two channels, as read_recording() copies a mono file into both.
    out_channels_ = std::max(2, format.channel_count);
    // Converts the length to StreamRate: 480000 frames at 48000 Hz become 441000.
    length_frames_ = format.frame_count * StreamRate / format.sample_rate;
    written_ = 0;
    origin_us_ = clock_.now_us();
    loop_ = {};
    segments_.assign(1, Segment{0, course_from(0, false)});
    ++course_version_;
  }
  prepare_stretcher();
  start_output(0, false);
  return finish(PlayerOk);
}

// Replaces the whole segment list, since a new stream counts its frames from 0 again. False when
// an output already exists, no file is open or no output can be started; the state is then as
// before, and callers fall back to change().
bool AudioPlayer::start_output(std::int64_t file_frame, bool running) {
  if (!outputs_ || output_ != nullptr || !file_.is_open()) return false;
  std::unique_ptr<AudioOutput> output = outputs_();
  if (output == nullptr) return false;
  std::deque<Segment> before;
  std::int64_t written_before = 0;
  {
    std::lock_guard lock(mutex_);
    const Segment first{0, course_from(std::clamp<std::int64_t>(file_frame, 0, length_frames_), running)};
    before = std::exchange(segments_, std::deque<Segment>{first});
    ++course_version_;
    written_before = std::exchange(written_, 0);
  }
  // The output may pull its first blocks inside start(), on its own thread: no lock is held here.
  if (!output->start(out_channels_, [this](float* out, int frames) { render(out, frames); })) {
    // The clock's origin was not touched, so with the old segments and count back the position
    // goes on as if nothing had been tried.
    std::lock_guard lock(mutex_);
    segments_ = std::move(before);
    written_ = written_before;
    ++course_version_;
    return false;
  }
  output_ = std::move(output);
  reported_loss_ = false;
  attach_mix_in();
  return true;
}

// Moves from a broken output to the clock. Control methods call it first, so that what they do
// next is based on the right time source.
void AudioPlayer::check_output() {
  if (output_ == nullptr || !output_->failed()) return;
  // The failed output goes on from the last frame heard in real time; the clock takes over
  // from exactly there.
  const std::int64_t heard = output_->played_frames();
  detach_mix_in();
  output_->stop();
  output_.reset();
  {
    std::lock_guard lock(mutex_);
    // Sets the origin back by the time already heard: with 44100 frames heard it lies one second
    // ago, and clock_frames() at once gives 44100. The segments keep their stream frames and stay
    // valid.
    origin_us_ = clock_.now_us() - heard * 1000000 / StreamRate;
  }
  if (!reported_loss_) {
    reported_loss_ = true;
    show_message(common::translated(LostServerText));
  }
}

void AudioPlayer::close() {
  // Stopped without holding mutex_: render() takes that lock, and a stop that waits for a running
  // render would otherwise hang.
  if (output_ != nullptr) output_->stop();
  detach_mix_in();
  output_.reset();
  std::lock_guard lock(mutex_);
  file_.close();
  segments_.clear();
  length_frames_ = 0;
  written_ = 0;
}

std::int64_t AudioPlayer::clock_frames() const {
  // Half a second, 500000 µs, gives 22050 frames.
  return (clock_.now_us() - origin_us_) * StreamRate / 1000000;
}

// The first stream frame a change can still affect: the next one to be rendered, or the present
// moment on the clock. The caller holds mutex_.
std::int64_t AudioPlayer::head_frame() const { return output_ != nullptr ? written_ : clock_frames(); }

std::int64_t AudioPlayer::current_file_frame() const {
  std::lock_guard lock(mutex_);
  return file_frame_at(head_frame());
}

// Callers read this before locking mutex_, so a block may be rendered in between; they compare it
// with the head under the lock.
std::int64_t AudioPlayer::heard_frames() const {
  return output_ != nullptr ? output_->played_frames() : clock_frames();
}

// Uses the last segment that starts at or before the frame. With segments at 0 and 44100, stream
// frame 50000 is frame 5900 of the second course. The result is kept within the recording, and the
// caller holds mutex_.
std::int64_t AudioPlayer::file_frame_at(std::int64_t stream_frame) const {
  if (segments_.empty()) return 0;
  auto segment = segments_.begin();
  for (auto next = segment + 1; next != segments_.end() && next->stream_frame <= stream_frame; ++next) {
    segment = next;
  }
  return std::clamp<std::int64_t>(segment->course.frame_at(stream_frame - segment->stream_frame), 0, length_frames_);
}

// Copies the present settings into the course, so older segments keep the speed and loop they were
// played with and still map correctly.
PlayCourse AudioPlayer::course_from(std::int64_t file_frame, bool running) const {
  PlayCourse course;
  course.start = file_frame;
  course.running = running;
  course.speed = speed_;
  course.semitones = semitones_;
  course.loop = loop_;
  return course;
}

void AudioPlayer::prepare_stretcher() {
  // Declared before the locks, so after the swap the old stretcher is destroyed once mutex_ has
  // been released.
  std::unique_ptr<TimeStretcher> made;
  {
    std::lock_guard lock(mutex_);
    // At normal speed and pitch no stretcher is made; one that exists already is kept for later.
    const bool needed = (speed_ != 1.0 || semitones_ != 0) && file_.is_open();
    if (!needed || (stretcher_ != nullptr && stretcher_->channels() == out_channels_ && stretcher_->engine() == engine_)) {
      return;
    }
  }
  // Made outside the lock: the sound thread goes on meanwhile.
  made = std::make_unique<TimeStretcher>(out_channels_, StreamRate, engine_);
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  std::swap(stretcher_, made);
  // The new stretcher takes over from where the course is, fed anew.
  if (!segments_.empty()) change(file_frame_at(head_frame()), segments_.back().course.running, heard);
}

void AudioPlayer::set_rate(double speed, int semitones) {
  speed = std::clamp(speed, MinSpeed, MaxSpeed);
  semitones = std::clamp(semitones, -MaxSemitones, MaxSemitones);
  check_output();
  const std::int64_t heard = heard_frames();
  {
    std::lock_guard lock(mutex_);
    if (speed == speed_ && semitones == semitones_) return;
    // This alone changes nothing audible, as render() takes speed and pitch from the current
    // course. The position is also still worked out with the old speed until change() below.
    speed_ = speed;
    semitones_ = semitones;
  }
  prepare_stretcher();
  std::lock_guard lock(mutex_);
  // If prepare_stretcher() has just made a change at the same head, this one replaces it.
  if (file_.is_open() && !segments_.empty()) change(file_frame_at(head_frame()), segments_.back().course.running, heard);
}

double AudioPlayer::speed() const {
  std::lock_guard lock(mutex_);
  return speed_;
}

int AudioPlayer::semitones() const {
  std::lock_guard lock(mutex_);
  return semitones_;
}

void AudioPlayer::set_loop(LoopRange loop) {
  check_output();
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  // All inactive ranges become the same default one, so switching off a loop that is already off
  // compares equal below and does not restart the course.
  if (!loop.active()) loop = {};
  loop.a = std::clamp<std::int64_t>(loop.a, 0, length_frames_);
  loop.b = std::clamp<std::int64_t>(loop.b, 0, length_frames_);
  if (loop == loop_) return;
  loop_ = loop;
  if (file_.is_open() && !segments_.empty()) change(file_frame_at(head_frame()), segments_.back().course.running, heard);
}

LoopRange AudioPlayer::loop() const {
  std::lock_guard lock(mutex_);
  return loop_;
}

void AudioPlayer::set_stretch_engine(StretchEngine engine) {
  {
    std::lock_guard lock(mutex_);
    if (engine == engine_) return;
    engine_ = engine;
  }
  // This also starts the new course when the stretcher is replaced. When none is needed now, the
  // engine is kept for the next one made.
  prepare_stretcher();
}

// Starts a new course at the head; the caller holds mutex_. Blocks already rendered are still
// heard with the old course, so its segment has to stay until playback has passed it.
void AudioPlayer::change(std::int64_t file_frame, bool running, std::int64_t heard) {
  const std::int64_t head = head_frame();
  const std::int64_t played = std::min(heard, head);
  // Change points the listener has heard past are no longer needed, except the one in effect.
  while (segments_.size() >= 2 && segments_[1].stream_frame <= played) segments_.pop_front();
  const Segment segment{head, course_from(std::clamp<std::int64_t>(file_frame, 0, length_frames_), running)};
  ++course_version_;
  // Two changes before the next block share a head; the later one replaces the earlier, so the
  // stream frames of the segments keep rising.
  if (!segments_.empty() && segments_.back().stream_frame == head) {
    segments_.back() = segment;
  } else {
    segments_.push_back(segment);
  }
  // Notes timed on the old course of the recording no longer fit from the head on.
  if (mix_in_ != nullptr && mix_in_attached_) mix_in_->cancel_from(head);
}

int AudioPlayer::play(int from_ms) {
  check_output();
  // Widened to 64 bits before multiplying, as an int would overflow after about 48 seconds. 1500
  // ms gives frame 66150.
  const std::int64_t from = std::int64_t{std::max(from_ms, 0)} * StreamRate / 1000;
  // A server that is back (or came later) takes over from here.
  if (start_output(from, true)) return finish(PlayerOk);
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return finish(PlayerNotOpen);
  change(from, true, heard);
  return finish(PlayerOk);
}

// Goes on from the present position. Unlike resume(), it starts a new course even when already
// running.
int AudioPlayer::play() {
  check_output();
  if (output_ == nullptr && file_.is_open() && start_output(current_file_frame(), true)) return finish(PlayerOk);
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return finish(PlayerNotOpen);
  change(file_frame_at(head_frame()), true, heard);
  return finish(PlayerOk);
}

int AudioPlayer::pause() {
  check_output();
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return finish(PlayerNotOpen);
  // An open file has at least one segment, since open() sets it and close() clears both, so back()
  // is valid. A second pause adds no new course.
  if (segments_.back().course.running) change(file_frame_at(head_frame()), false, heard);
  return finish(PlayerOk);
}

int AudioPlayer::resume() {
  check_output();
  if (output_ == nullptr && file_.is_open() && start_output(current_file_frame(), true)) return finish(PlayerOk);
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return finish(PlayerNotOpen);
  if (!segments_.back().course.running) change(file_frame_at(head_frame()), true, heard);
  return finish(PlayerOk);
}

int AudioPlayer::pause_or_resume() { return is_playing() ? pause() : resume(); }

int AudioPlayer::stop() { return pause(); }

// Tells what was last asked for, not whether sound is left: it stays true past the end of the
// recording until a pause.
bool AudioPlayer::is_playing() const {
  std::lock_guard lock(mutex_);
  return !segments_.empty() && segments_.back().course.running;
}

int AudioPlayer::position_ms() const {
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return 0;
  // A failed output goes on in real time past what it rendered; a live one never passes it.
  const std::int64_t played = output_ != nullptr && !output_->failed() ? std::min(heard, written_) : heard;
  // To the nearest ms, so that a clock moved by whole ms reads back exactly.
  return static_cast<int>((file_frame_at(played) * 1000 + StreamRate / 2) / StreamRate);
}

// The position at the head instead of at the ear, so ahead of position_ms() by what is rendered
// but not yet heard. The lead is added in stream time and then mapped through the course.
int AudioPlayer::rendered_position_ms(int lead_ms) const {
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return 0;
  const std::int64_t head = output_ != nullptr && !output_->failed() ? written_ : heard;
  const std::int64_t at = head + std::int64_t{std::max(lead_ms, 0)} * StreamRate / 1000;
  return static_cast<int>((file_frame_at(at) * 1000 + StreamRate / 2) / StreamRate);
}

int AudioPlayer::length_ms() const {
  std::lock_guard lock(mutex_);
  if (!file_.is_open()) return 0;
  const PcmFormat& format = file_.format();
  return static_cast<int>(format.frame_count * 1000 / format.sample_rate);
}

// The same conditions under which send_at_recording_frame() accepts a message.
bool AudioPlayer::times_mix_in() const {
  std::lock_guard lock(mutex_);
  return mix_in_ != nullptr && mix_in_attached_ && output_ != nullptr && !output_->failed() && !segments_.empty() &&
         segments_.back().course.running;
}

bool AudioPlayer::send_at_recording_frame(std::int64_t file_frame, std::uint32_t packed) {
  const std::int64_t heard = heard_frames();
  std::lock_guard lock(mutex_);
  if (mix_in_ == nullptr || !mix_in_attached_ || output_ == nullptr || output_->failed() || segments_.empty() ||
      !segments_.back().course.running) {
    return false;
  }
  // The next time the course reaches the frame, counted from what is heard: a frame already
  // rendered but not yet heard is late and goes at once, not a loop later.
  const Segment& segment = segments_.back();
  const std::int64_t from = std::max<std::int64_t>(std::min(heard, written_) - segment.stream_frame, 0);
  const std::int64_t until = segment.course.stream_frames_until(file_frame, from);
  const std::int64_t frame = until < 0 ? written_ : segment.stream_frame + until;
  // Frames before written_ are already rendered. With the segment at 10000, 12000 heard and 14096
  // written, a message due at 13000 goes to 14096.
  mix_in_->send_at(packed, std::max(frame, written_));
  return true;
}

// Writes the recording from StreamRate frame `first` as floats, resampled when needed. Any range
// is allowed: for first = -100 and 512 frames, 100 silent frames come first and at most 412 are
// read from frame 0. The caller holds mutex_, which also covers the pcm_ buffer.
void AudioPlayer::read_recording(std::int64_t first, int frames, float* out) {
  std::fill(out, out + static_cast<std::size_t>(frames) * out_channels_, 0.0f);
  // Silence before the start and past the end.
  const int skip = static_cast<int>(std::clamp<std::int64_t>(-first, 0, frames));
  out += static_cast<std::size_t>(skip) * out_channels_;
  first += skip;
  const int count = static_cast<int>(std::clamp<std::int64_t>(length_frames_ - first, 0, frames - skip));
  if (count <= 0) return;
  const PcmFormat& format = file_.format();
  const int in_channels = format.channel_count;
  constexpr float scale = 1.0f / 32768.0f;
  const auto put = [&](int i, int channel, float value) {
    out[static_cast<std::size_t>(i) * out_channels_ + channel] = value;
    if (in_channels == 1) out[static_cast<std::size_t>(i) * out_channels_ + 1] = value;
  };
  if (format.sample_rate == StreamRate) {
    pcm_.resize(static_cast<std::size_t>(count) * in_channels);
    file_.read(first, count, pcm_.data());
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < in_channels; ++c) put(i, c, pcm_[std::size_t(i) * in_channels + c] * scale);
    }
    return;
  }
  // Linear interpolation between the file's samples.
  const double step = double(format.sample_rate) / StreamRate;
  // Worked out from the absolute position, so that successive blocks join without drift.
  const double at_first = first * step;
  const std::int64_t base = static_cast<std::int64_t>(std::floor(at_first));
  // Two extra frames cover the fractional start and the right-hand neighbour of the last sample.
  const int span = static_cast<int>(std::ceil(count * step)) + 2;
  pcm_.resize(static_cast<std::size_t>(span) * in_channels);
  file_.read(base, span, pcm_.data());
  for (int i = 0; i < count; ++i) {
    const double at = at_first + i * step - double(base);
    // At 22050 Hz the step is 0.5, so stream frame 3 lies at 1.5, halfway between file frames 1
    // and 2. The limit keeps k + 1 inside the buffer.
    const int k = std::min(static_cast<int>(at), span - 2);
    const float t = static_cast<float>(at - k);
    for (int c = 0; c < in_channels; ++c) {
      const float a = pcm_[std::size_t(k) * in_channels + c];
      const float b = pcm_[std::size_t(k + 1) * in_channels + c];
      put(i, c, (a + (b - a) * t) * scale);
    }
  }
}

// Gives the next frames of the current course and advances course_input_, either straight to the
// output or as input for the stretcher. It works in runs that stop at B, so the wrap to A falls
// between two runs.
void AudioPlayer::read_course(float* out, int frames) {
  const PlayCourse& course = segments_.back().course;
  const bool loops = course.loops();
  const LoopRange loop = course.loop;
  // The last frames before B fade into the frames before A, so that going round from B to A
  // continues the sound that led up to A.
  const std::int64_t fade = loops ? std::min<std::int64_t>({LoopCrossfadeFrames, loop.a, (loop.b - loop.a) / 2}) : 0;
  while (frames > 0) {
    const std::int64_t p = course.frame_after_input(course_input_);
    // A course that stands at or past B is not caught by the loop and runs to the end of the
    // recording.
    const std::int64_t end = loops && p < loop.b ? loop.b : length_frames_;
    // Past the end (no loop) the course reads silence.
    const int run = p >= end ? frames : static_cast<int>(std::min<std::int64_t>(end - p, frames));
    read_recording(p, run, out);
    const std::int64_t fade_from = std::max(p, loop.b - fade);
    const std::int64_t fade_to = std::min(p + run, loop.b);
    if (fade > 0 && p < loop.b && fade_from < fade_to) {
      const int n = static_cast<int>(fade_to - fade_from);
      partner_.resize(static_cast<std::size_t>(n) * out_channels_);
      // With A at 1000, B at 2000 and a fade of 100, frames 1900 to 1999 are mixed with 900 to
      // 999, so frame 1000 follows on naturally.
      read_recording(fade_from - (loop.b - loop.a), n, partner_.data());
      float* mixed = out + static_cast<std::size_t>(fade_from - p) * out_channels_;
      for (int i = 0; i < n; ++i) {
        // The weight depends on the distance to B, not on the block, so a fade split over two
        // blocks goes on evenly. Over 100 frames it rises from 0.005 to 0.995.
        const float w = (static_cast<float>(fade_from + i - (loop.b - fade)) + 0.5f) / static_cast<float>(fade);
        for (int c = 0; c < out_channels_; ++c) {
          float& sample = mixed[static_cast<std::size_t>(i) * out_channels_ + c];
          sample = sample * (1.0f - w) + partner_[static_cast<std::size_t>(i) * out_channels_ + c] * w;
        }
      }
    }
    course_input_ += run;
    out += static_cast<std::size_t>(run) * out_channels_;
    frames -= run;
  }
}

// Called by the output for each block, with `out` already zeroed, so writing nothing while paused
// gives silence. The lock is held for the whole block; control methods wait for it.
void AudioPlayer::render(float* out, int frames) {
  std::lock_guard lock(mutex_);
  if (file_.is_open() && !segments_.empty()) {
    const PlayCourse& course = segments_.back().course;
    const bool stretched = course.stretched() && stretcher_ != nullptr;
    // Only the newest course counts here; changes made and replaced between two blocks are
    // skipped.
    if (rendered_version_ != course_version_) {
      // A new course: from its start, the stretcher fed with what leads up to it.
      rendered_version_ = course_version_;
      course_input_ = 0;
      if (stretched && course.running) {
        // The lead-in may begin before the recording does; read_recording() gives silence for
        // negative frames.
        std::int64_t before = course.start - stretcher_->pad_frames(course.speed, course.semitones);
        stretcher_->restart(course.speed, course.semitones, [&](float* pad, int n) {
          read_recording(before, n, pad);
          before += n;
        });
      }
    }
    const bool ended = !course.loops() && course.frame_after_input(course_input_) >= length_frames_;
    // Past the end a plain course has nothing more to give, but the stretcher may still hold
    // sound, so it goes on and is fed silence.
    if (course.running && !(ended && !stretched)) {
      if (stretched) {
        stretcher_->render(out, frames, [this](float* input, int n) { read_course(input, n); });
      } else {
        read_course(out, frames);
      }
    }
  }
  // The source is mixed in even while the recording is paused. written_ is still the frame of
  // out[0] here, so it must be advanced afterwards, and it advances for silent blocks too.
  if (mix_in_ != nullptr && mix_in_attached_) mix_in_->mix_into(out, frames, out_channels_, written_);
  written_ += frames;
}

}  // namespace sonarod::platform
