#include "viewer/playback/audio_player.h"

#include <algorithm>
#include <utility>

#include "common/translated_text.h"
#include "platform/files/message_sink.h"

namespace sonarod::viewer {

using platform::StreamRate;

namespace {

constexpr const char* CannotOpenText = SONAROD_TEXT("Messages", "再生するファイルを開けません: ");
constexpr const char* UnsupportedText = SONAROD_TEXT("Messages", "このファイルは再生できない形式です: ");
constexpr const char* LostServerText =
    SONAROD_TEXT("Messages", "サウンドサーバーとの接続が切れました。音を出さずに再生を続けます。");

// To the nearest ms, so that a clock moved by whole ms reads back exactly.
int to_ms(std::int64_t stream_frame) { return static_cast<int>((stream_frame * 1000 + StreamRate / 2) / StreamRate); }

}  // namespace

AudioPlayer::AudioPlayer(const platform::Clock& clock, platform::AudioOutputFactory outputs)
    : clock_(clock), outputs_(std::move(outputs)) {}

AudioPlayer::~AudioPlayer() { close(); }

void AudioPlayer::set_mix_in(platform::StreamMixIn* mix_in) {
  detach_mix_in();
  mix_in_ = mix_in;
  if (output_ != nullptr) attach_mix_in();
}

void AudioPlayer::attach_mix_in() {
  if (mix_in_ == nullptr) return;
  // Its own output stops first, then the stream takes it in: it never plays on both.
  mix_in_->attach();
  renderer_.set_mix_in(mix_in_);
  mix_in_attached_ = true;
}

void AudioPlayer::detach_mix_in() {
  if (!mix_in_attached_) return;
  // Once the renderer lets go, no block mixes it in, so it can take its own output back (or be
  // destroyed) without being heard twice.
  renderer_.set_mix_in(nullptr);
  mix_in_attached_ = false;
  mix_in_->detach();
}

int AudioPlayer::open(const std::string& path) {
  close();
  const platform::PcmOpenResult opened = renderer_.open(path);
  if (opened != platform::PcmOpenResult::Ok) {
    const bool missing = opened == platform::PcmOpenResult::CannotOpen;
    platform::show_message(common::translated(missing ? CannotOpenText : UnsupportedText) + path);
    return finish(missing ? PlayerCannotOpen : PlayerUnsupported);
  }
  origin_us_ = clock_.now_us();
  PlayCourse first;
  first.speed = speed_;
  first.semitones = semitones_;
  timeline_.start(renderer_.length_frames(), first);
  prepare_stretcher();
  start_output(0, false);
  return finish(PlayerOk);
}

bool AudioPlayer::start_output(std::int64_t file_frame, bool running) {
  if (!outputs_ || output_ != nullptr || !is_open()) return false;
  std::unique_ptr<platform::AudioOutput> output = outputs_();
  if (output == nullptr) return false;
  PlayCourse first = timeline_.current();
  first.start = std::clamp<std::int64_t>(file_frame, 0, renderer_.length_frames());
  first.running = running;
  first.speed = speed_;
  first.semitones = semitones_;
  // No stream pulls: the renderer starts afresh, and nothing queued for an old stream is kept.
  renderer_.restart(first, stretcher_.get());
  waiting_.clear();
  retired_.clear();
  last_change_id_ = 0;
  first_unplaced_id_ = 1;
  commands_sent_ = 0;
  CourseTimeline before = std::exchange(timeline_, CourseTimeline{});
  timeline_.start(renderer_.length_frames(), first);
  // The output may pull its first blocks inside start(), on its own thread.
  if (!output->start(renderer_.channels(), [this](float* out, int frames) { renderer_.render(out, frames); })) {
    timeline_ = std::move(before);
    return false;
  }
  output_ = std::move(output);
  reported_loss_ = false;
  attach_mix_in();
  return true;
}

void AudioPlayer::stop_output() {
  if (output_ == nullptr) return;
  output_->stop();
  detach_mix_in();
  // What was rendered is all that will be: changes still queued take effect there.
  follow_renderer();
  timeline_.place_pending();
  output_.reset();
  waiting_.clear();
  retired_.clear();
}

void AudioPlayer::check_output() {
  if (output_ == nullptr) return;
  if (!output_->failed()) {
    send_waiting();
    release_stretchers();
    return;
  }
  // The failed output goes on from the last frame heard in real time; the clock takes over
  // from exactly there. A server that never answered was not lost: that is playing without a
  // server, which says nothing, as when there is none at all.
  const std::int64_t heard = output_->played_frames();
  const bool unreached = output_->failed_unreached();
  stop_output();
  origin_us_ = clock_.now_us() - heard * 1000000 / StreamRate;
  if (!reported_loss_ && !unreached) {
    reported_loss_ = true;
    platform::show_message(common::translated(LostServerText));
  }
}

void AudioPlayer::close() {
  stop_output();
  detach_mix_in();
  renderer_.close();
  timeline_.clear();
  stretcher_.reset();
}

std::int64_t AudioPlayer::clock_frames() const { return (clock_.now_us() - origin_us_) * StreamRate / 1000000; }

std::int64_t AudioPlayer::head_frame() const {
  return output_ != nullptr ? renderer_.rendered_frames() : clock_frames();
}

std::int64_t AudioPlayer::heard_frames() const {
  return output_ != nullptr ? output_->played_frames() : clock_frames();
}

void AudioPlayer::follow_renderer() const {
  if (output_ == nullptr) return;
  const std::uint64_t placed = renderer_.placed_through();
  for (; first_unplaced_id_ <= placed; ++first_unplaced_id_) {
    timeline_.place(first_unplaced_id_, renderer_.placed_frame(first_unplaced_id_));
  }
  timeline_.hold_pending_at(renderer_.rendered_frames());
}

std::int64_t AudioPlayer::file_frame_at(std::int64_t stream_frame) const {
  follow_renderer();
  return timeline_.file_frame_at(stream_frame);
}

void AudioPlayer::send(const StreamCommand& command) {
  ++commands_sent_;
  waiting_.push_back(command);
  send_waiting();
}

void AudioPlayer::send_waiting() {
  while (!waiting_.empty() && !renderer_.queue_full()) {
    // The queue has room, so every change number that may share a slot with the next ones has
    // been placed: note where before the renderer reuses the slots.
    follow_renderer();
    renderer_.send(waiting_.front());
    waiting_.pop_front();
  }
}

void AudioPlayer::release_stretchers() {
  const std::uint64_t taken = renderer_.commands_taken();
  std::erase_if(retired_, [&](const auto& retired) { return output_ == nullptr || retired.first <= taken; });
}

void AudioPlayer::change(std::int64_t file_frame, bool running, LoopRange loop) {
  PlayCourse course;
  course.start = file_frame;
  course.running = running;
  course.speed = speed_;
  course.semitones = semitones_;
  course.loop = loop;
  const std::int64_t heard = heard_frames();
  if (output_ == nullptr) {
    timeline_.change(clock_frames(), heard, course);
    return;
  }
  follow_renderer();
  const std::uint64_t id = ++last_change_id_;
  const std::int64_t head = renderer_.rendered_frames();
  timeline_.change(head, std::min(heard, head), course, id, false);
  StreamCommand command;
  command.kind = StreamCommand::Kind::Course;
  command.change_id = id;
  command.course = timeline_.current();
  send(command);
}

void AudioPlayer::prepare_stretcher() {
  release_stretchers();
  const bool needed = (speed_ != 1.0 || semitones_ != 0) && is_open();
  if (!needed || (stretcher_ != nullptr && stretcher_->channels() == renderer_.channels() &&
                  stretcher_->engine() == engine_)) {
    return;
  }
  // Made here, not on the stream's thread: it allocates.
  auto made = std::make_unique<platform::TimeStretcher>(renderer_.channels(), StreamRate, engine_);
  if (output_ != nullptr) {
    StreamCommand command;
    command.kind = StreamCommand::Kind::Stretcher;
    command.stretcher = made.get();
    send(command);
    if (stretcher_ != nullptr) retired_.emplace_back(commands_sent_, std::move(stretcher_));
  }
  stretcher_ = std::move(made);
  // The new stretcher takes over from where the course is, fed anew.
  if (!timeline_.empty()) change(current_file_frame(), timeline_.current().running);
}

void AudioPlayer::set_rate(double speed, int semitones) {
  speed = std::clamp(speed, MinSpeed, MaxSpeed);
  semitones = std::clamp(semitones, -MaxSemitones, MaxSemitones);
  check_output();
  if (speed == speed_ && semitones == semitones_) return;
  speed_ = speed;
  semitones_ = semitones;
  prepare_stretcher();
  if (is_open()) change(current_file_frame(), timeline_.current().running);
}

void AudioPlayer::set_loop(LoopRange loop) {
  check_output();
  if (!is_open()) return;
  if (!loop.active()) loop = {};
  loop.a = std::clamp<std::int64_t>(loop.a, 0, renderer_.length_frames());
  loop.b = std::clamp<std::int64_t>(loop.b, 0, renderer_.length_frames());
  if (loop == this->loop()) return;
  change(current_file_frame(), timeline_.current().running, loop);
}

void AudioPlayer::set_stretch_engine(platform::StretchEngine engine) {
  if (engine == engine_) return;
  engine_ = engine;
  prepare_stretcher();
}

int AudioPlayer::play(int from_ms) {
  check_output();
  const std::int64_t from = std::int64_t{std::max(from_ms, 0)} * StreamRate / 1000;
  // A server that is back (or came later) takes over from here.
  if (start_output(from, true)) return finish(PlayerOk);
  if (!is_open()) return finish(PlayerNotOpen);
  change(from, true);
  return finish(PlayerOk);
}

int AudioPlayer::play() {
  check_output();
  if (output_ == nullptr && is_open() && start_output(current_file_frame(), true)) return finish(PlayerOk);
  if (!is_open()) return finish(PlayerNotOpen);
  change(current_file_frame(), true);
  return finish(PlayerOk);
}

int AudioPlayer::pause() {
  check_output();
  if (!is_open()) return finish(PlayerNotOpen);
  if (timeline_.current().running) change(current_file_frame(), false);
  return finish(PlayerOk);
}

int AudioPlayer::resume() {
  check_output();
  if (output_ == nullptr && is_open() && start_output(current_file_frame(), true)) return finish(PlayerOk);
  if (!is_open()) return finish(PlayerNotOpen);
  if (!timeline_.current().running) change(current_file_frame(), true);
  return finish(PlayerOk);
}

int AudioPlayer::pause_or_resume() { return is_playing() ? pause() : resume(); }

int AudioPlayer::stop() { return pause(); }

bool AudioPlayer::is_playing() const { return !timeline_.empty() && timeline_.current().running; }

int AudioPlayer::position_ms() const {
  if (!is_open()) return 0;
  const std::int64_t heard = heard_frames();
  // A failed output goes on in real time past what it rendered; a live one never passes it.
  const std::int64_t played = audible() ? std::min(heard, renderer_.rendered_frames()) : heard;
  return to_ms(file_frame_at(played));
}

int AudioPlayer::rendered_position_ms(int lead_ms) const {
  if (!is_open()) return 0;
  const std::int64_t head = audible() ? renderer_.rendered_frames() : heard_frames();
  return to_ms(file_frame_at(head + std::int64_t{std::max(lead_ms, 0)} * StreamRate / 1000));
}

int AudioPlayer::length_ms() const {
  if (!is_open()) return 0;
  const platform::PcmFormat& format = renderer_.format();
  return static_cast<int>(format.frame_count * 1000 / format.sample_rate);
}

bool AudioPlayer::times_mix_in() const {
  return mix_in_ != nullptr && mix_in_attached_ && audible() && is_playing();
}

bool AudioPlayer::send_at_recording_frame(std::int64_t file_frame, std::uint32_t packed) {
  if (!times_mix_in()) return false;
  // The renderer finds the next pass on the course it plays when the note reaches it.
  StreamCommand command;
  command.kind = StreamCommand::Kind::Note;
  command.packed = packed;
  command.file_frame = file_frame;
  command.heard_frame = output_->played_frames();
  send(command);
  return true;
}

}  // namespace sonarod::viewer
