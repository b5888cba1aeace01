/*
 * Turns buttons, keys and slider moves into calls on the player, and keeps the session's playback
 * state, the transport model and the view in step with them. The playback state decides what a
 * control does: Ready scrolls the first frame shown, Playing and Paused move the player, and
 * NoFile leaves playback alone. Going from Ready to Playing opens the player and starts the
 * play-line timer, and both run through a pause until end_playback stops them. While they run,
 * play_line_tick carries out a waiting slider seek, draws the line, sounds the drawn notes and
 * refreshes the time. Work in frames (20 ms) and work in the player's milliseconds meet through
 * frame_of_position and position_of_frame.
 */
#include "viewer/playback/transport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "viewer/playback/audio_player.h"
#include "platform/audio/midi_out.h"
#include "viewer/session/selection_range.h"
#include "viewer/playback/midi.h"
#include "viewer/playback/playback_rate.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

namespace {

// How far past the frame being rendered the drawn notes are timed: more than one play-line tick
// and one block of the stream, so every note is queued before its frame is rendered.
constexpr int NoteLeadMs = 60;

// The drawn notes of one play-line frame, timed into the player's stream at the moment the
// recording reaches that frame; sent at once to the session's output when the stream cannot take
// them (playback stopped in between).
class TimedNotes final : public platform::MidiOut {
 public:
  TimedNotes(AudioPlayer& player, platform::MidiOut* device, std::int64_t recording_frame)
      : player_(player), device_(device), recording_frame_(recording_frame) {}
  void short_message(std::uint32_t packed) override {
    // The device is the fallback when the player refuses the note; with no device either, the note
    // is dropped.
    if (!player_.send_at_recording_frame(recording_frame_, packed) && device_ != nullptr) device_->short_message(packed);
  }
  std::string description() const override { return device_ != nullptr ? device_->description() : std::string(); }

 private:
  AudioPlayer& player_;
  // May be null. Neither the player nor the device is owned, so both must outlive this object.
  platform::MidiOut* device_;
  // Counted at the stream's rate, not in 20 ms play-line frames; sound_drawn_notes does the
  // conversion.
  std::int64_t recording_frame_;
};

// The position slider's steps from start to end.
constexpr double SliderSteps = TransportModel::SliderMax;

// Whole tenths of a second from the start to `frame` (a frame is 20 ms), truncated.
int tenths_of_second(int frame) { return frame * FrameMs / 100; }

}  // namespace

std::string time_text(int frame) {
  const int tenths = tenths_of_second(frame);
  return std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10)) + " s";
}

int scroll_first_frame(int slider, int frame_count) {
  // The product is taken in 64 bits so a long recording cannot overflow it. Halves round to even:
  // slider 50 of 1234 frames gives 61700 / 200 = 308.5, so frame 308.
  const double first = std::nearbyint(static_cast<double>(std::int64_t{slider} * frame_count) / SliderSteps);
  return static_cast<int>(std::clamp(first, 0.0, static_cast<double>(frame_count)));
}

int seek_target_ms(int slider, int length_ms) {
  const double t = std::nearbyint(static_cast<double>(std::int64_t{slider} * length_ms) / SliderSteps);
  // The upper bound is held at 0 or more because std::clamp needs its low bound not above its high
  // one.
  return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(std::max(length_ms, 0))));
}

int step_first_frame(int first_frame, int ms, int frame_count) {
  // The division drops part frames toward zero in both directions: a step of -50 ms is -2 frames,
  // and from frame 1 that is clamped to 0.
  return std::clamp(first_frame + ms / FrameMs, 0, std::max(frame_count, 0));
}

int step_target_ms(int position_ms, int ms, int length_ms) {
  // Added in 64 bits, so a large step cannot overflow before the clamp brings it back into range.
  const std::int64_t t = std::int64_t{position_ms} + ms;
  return static_cast<int>(std::clamp<std::int64_t>(t, 0, std::max(length_ms, 0)));
}

int slider_of_frame(int frame, int frame_count) {
  // An empty recording would divide by zero, so its slider stays at the start.
  if (frame_count <= 0) return 0;
  return static_cast<int>(std::nearbyint(static_cast<double>(frame) * SliderSteps / frame_count));
}

int last_line_frame(const Session& session, int frame) {
  // The start is capped to the last frame the drawing holds. A negative frame skips the loop and
  // gives -1.
  for (int g = std::min(frame, FrameCapacity - 1); g >= 0; --g) {
    if (session.drawing[g][0] != 0) return g;
  }
  return -1;
}

Transport::Transport(Session& session, AudioPlayer& player, TransportView& view,
                     PlayLineControl& play_line)
    : session_(session), player_(player), view_(view), play_line_(play_line) {}

void Transport::end_playback() {
  // The thread goes first, so no tick runs against a closed player.
  play_line_.stop();
  player_.stop();
  player_.close();
}

void Transport::stop_for_reset() {
  if (session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) end_playback();
  // Comes after the timer has stopped, so no later tick can start a note that would be left
  // sounding. It runs in every state, since notes may sound without playback.
  midi_off(session_);
}

void Transport::show_start_position() {
  model_.set_slider_position(0);
  model_.set_time_text(time_text(0));
}

void Transport::after_reset() {
  model_.set_caption("SonaroD");
  model_.set_controls_enabled(false);
  show_start_position();
  view_.display(model_, TransportCaption | TransportEnabled | TransportSlider | TransportTime);
}

void Transport::listen_to_file_resets() { session_.set_file_state_listener(this); }

void Transport::set_ready() {
  if (session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) end_playback();
  // Silenced once the timer is gone, as in stop_for_reset.
  midi_off(session_);
  model_.set_controls_enabled(true);
  show_start_position();
  view_.display(model_, TransportEnabled | TransportSlider | TransportTime);
  // The state is Ready before the first frame changes, so whoever follows that change through the
  // session already finds playback ended.
  session_.playback = PlaybackState::Ready;
  session_.set_first_frame(0);
}

void Transport::start_play() {
  // PLAY plays from the start, or from A when a loop is set.
  start_at(session_.loop.active() ? position_of_frame(session_.loop.first) : 0);
}

void Transport::start_at(int ms) {
  const int first_frame = std::max(frame_of_position(ms), 0);
  // From Ready the player has to be opened first. If opening or playing fails, the player is
  // closed again and the state stays Ready, so the next PLAY starts over with a fresh open.
  if (session_.playback == PlaybackState::Ready) {
    // A file that vanished or changed since it was opened: the player shows its message.
    if (player_.open(file_name_) != PlayerOk) {
      player_.close();
      return;
    }
    // The speed, pitch and loop may have been chosen while no player was open, so they are handed
    // over here, before the sound starts.
    player_.set_rate(model_.speed_percent() / 100.0, model_.semitones());
    apply_loop();
    if (player_.play(ms) != PlayerOk) {
      player_.close();
      return;
    }
    seek_pending_ = false;
    next_note_frame_ = -1;
    session_.playback = PlaybackState::Playing;
    session_.set_first_frame(first_frame);
    // Started last, so the first tick already finds the state Playing and the note and seek fields
    // reset.
    play_line_.start([this] { play_line_tick(); });
  } else if (session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) {
    // The player is open and the timer runs already, so this is just a move. It also ends a pause,
    // unlike the slider and the steps, which pause again after moving.
    player_.play(ms);
    next_note_frame_ = -1;
    session_.playback = PlaybackState::Playing;
    session_.set_first_frame(first_frame);
  }
}

void Transport::play_from_frame(int frame) {
  if (session_.playback == PlaybackState::NoFile) return;
  // The last frame that can be played is frame_count - 1; an empty recording gives 0.
  start_at(position_of_frame(std::clamp(frame, 0, std::max(session_.recording.frame_count - 1, 0))));
}

void Transport::play_from_page() {
  if (session_.playback == PlaybackState::NoFile) return;
  start_at(position_of_frame(session_.loop.active() ? session_.loop.first : session_.view.first_frame));
}

void Transport::toggle_play() {
  if (session_.playback == PlaybackState::Ready) {
    // Starts at A or the page shown, where start_play would go to the beginning when no loop is
    // set.
    play_from_page();
  } else {
    toggle_pause();
  }
}

void Transport::set_rate(int speed_percent, int semitones) {
  model_.set_rate(speed_percent, semitones);
  if (player_.is_open()) {
    // The values are read back from the model, so the sound follows what the controls show. The
    // player takes a ratio: 75 per cent becomes 0.75. With the player closed they wait in the
    // model for start_at.
    player_.set_rate(model_.speed_percent() / 100.0, model_.semitones());
    next_note_frame_ = -1;  // notes timed at the old speed were cancelled with it
  }
  view_.display(model_, TransportRate);
}

int Transport::current_frame() const {
  if (session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) {
    return frame_of_position(player_.position_ms());
  }
  return session_.view.first_frame;
}

void Transport::apply_loop() {
  const PlaybackLoop& loop = session_.loop;
  if (!player_.is_open()) return;
  player_.set_loop(stream_loop(loop));
  // A new loop changes which frames come next, so the notes are timed afresh from the frame heard,
  // also when the loop was cleared.
  next_note_frame_ = -1;
  if (!loop.active()) return;
  // Playing starts inside the loop.
  const int frame = frame_of_position(player_.position_ms());
  // The end is exclusive: with a loop of 100..200, frame 199 plays on and frame 200 goes to 100.
  if (frame < loop.first || frame >= loop.end) {
    player_.play(position_of_frame(loop.first));
    // play() sets the sound going, so a paused player has to be paused again after the move.
    if (session_.playback == PlaybackState::Paused) player_.pause();
  }
}

void Transport::set_loop(PlaybackLoop loop) {
  if (session_.playback == PlaybackState::NoFile) return;
  // At least 1, so the clamp of A below keeps a valid range when the recording is empty.
  const int frames = std::max(session_.recording.frame_count, 1);
  // A negative end means not set and is left so. A must be a real frame, while B may equal the
  // frame count, being exclusive: in 1000 frames, 1200..1500 becomes 999..1000.
  if (loop.first >= 0) loop.first = std::clamp(loop.first, 0, frames - 1);
  if (loop.end >= 0) loop.end = std::clamp(loop.end, 0, frames);
  // B without A is no loop, so both are dropped.
  if (loop.first < 0 && loop.end >= 0) loop = {};
  // An unchanged loop returns here, which spares the player a new course and the session's
  // followers a notice.
  if (loop == session_.loop) return;
  session_.set_loop(loop);
  apply_loop();
}

void Transport::set_loop_start() {
  PlaybackLoop loop = session_.loop;
  loop.first = current_frame();
  // With a loop of 100..200, setting A at 250 leaves A = 250 and no B; setting it at 150 keeps B
  // at 200.
  if (loop.end <= loop.first) loop.end = -1;  // B waits to be set after the new A
  set_loop(loop);
}

void Transport::set_loop_end() {
  const int frame = current_frame();
  PlaybackLoop loop = session_.loop;
  if (loop.first < 0) loop.first = 0;  // no A yet: from the start
  if (frame > loop.first) {
    loop.end = frame;
  } else {
    // B before A: the loop runs from here to the old A.
    loop.end = loop.first;
    // With A at 300 and the key pressed at 120, the loop becomes 120..300.
    loop.first = frame;
  }
  // Pressed exactly on A, or at frame 0 with no A, the loop would be empty, so the old one is
  // kept.
  if (loop.end <= loop.first) return;
  set_loop(loop);
}

void Transport::loop_selection() {
  const std::optional<FrameRange> selected = selected_frame_range(session_);
  if (!selected) return;
  // The selection's last frame is included but the loop's end is not: 10..19 becomes 10..20.
  set_loop({selected->first, selected->last + 1});
}

void Transport::clear_loop() { set_loop({}); }

void Transport::toggle_pause() {
  if (session_.playback == PlaybackState::Playing) {
    player_.pause();
    // On resuming, timing starts again from the frame heard then.
    next_note_frame_ = -1;
    // Notes already sounding would otherwise ring on through the pause.
    midi_off(session_);
    session_.playback = PlaybackState::Paused;
  } else if (session_.playback == PlaybackState::Paused) {
    player_.resume();
    session_.playback = PlaybackState::Playing;
  }
}

void Transport::change_time() {
  if (session_.playback == PlaybackState::Ready) {
    session_.set_first_frame(scroll_first_frame(model_.slider_position(), session_.recording.frame_count));
    // The time is taken from the frame the session now holds. The slider is not shown again, as it
    // already stands where it was put.
    model_.set_time_text(time_text(session_.view.first_frame));
    view_.display(model_, TransportTime);
  }
  if (session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) {
    player_.play(seek_target_ms(model_.slider_position(), player_.length_ms()));
    if (session_.playback == PlaybackState::Paused) player_.pause();
  }
}

void Transport::step_time(int ms) {
  if (session_.playback == PlaybackState::Ready) {
    session_.set_first_frame(step_first_frame(session_.view.first_frame, ms, session_.recording.frame_count));
    model_.set_time_text(time_text(session_.view.first_frame));
    view_.display(model_, TransportTime);
  } else if (session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) {
    player_.play(step_target_ms(player_.position_ms(), ms, player_.length_ms()));
    if (session_.playback == PlaybackState::Paused) player_.pause();
  }
}

void Transport::jump_to_line() {
  if (session_.playback != PlaybackState::Playing && session_.playback != PlaybackState::Paused) return;
  // A line on the current frame counts too, so the jump may just go back to the start of that
  // frame. With no line at or before it, playback is left alone.
  const int g = last_line_frame(session_, frame_of_position(player_.position_ms()));
  if (g < 0) return;
  player_.play(position_of_frame(g));
  if (session_.playback == PlaybackState::Paused) player_.pause();
}

void Transport::set_step_ms(TransportStep step, int ms) {
  model_.set_step_ms(step, ms);
  view_.display(model_, TransportStepButtons);
}

void Transport::choose_step(TransportStep step, int ms) {
  model_.choose_step(step, ms);
  view_.display(model_, TransportStepButtons);
}

void Transport::slider_moved(int position) {
  model_.set_slider_position(position);
  if (session_.playback == PlaybackState::Ready) {
    change_time();
  } else if (session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) {
    // Moves during a drag just update the model's slider position, so a whole drag costs one seek,
    // to where it ended.
    seek_pending_ = true;
  }
}

void Transport::sound_drawn_notes(int frame) {
  const int delay = session_.midi.delay_frames;
  // Without the synthesiser in the stream there is nothing to time against, so the notes go out
  // now. The reset makes timing start afresh if the synthesiser joins the stream later.
  if (!player_.times_mix_in()) {
    next_note_frame_ = -1;
    // The delay picks which drawn frame sounds when the line is at `frame`; it does not shift the
    // line itself.
    if (session_.tool_switches.pen_midi) play_drawn_notes(session_, frame + delay);
    if (session_.tool_switches.click) play_click(session_, frame + delay);
    return;
  }
  // Every frame from the one heard up to a little past the one being rendered, in the order the
  // recording plays them (round the loop), each once, its notes timed to the moment the play line
  // reaches it.
  const PlaybackLoop& loop = session_.loop;
  const bool round = loop.active() && frame < loop.end;
  // Distance in frames from the one heard to `f`, in playing order. In a loop of 100..200 with
  // frame 195 heard, frame 198 is 3 away, and frame 102 is (200 - 195) + (102 - 100) = 7 away. A
  // plain difference would put 102 in the past.
  const auto along = [&](int f) {
    if (round && frame >= loop.first && f >= loop.first && f < frame) return (loop.end - frame) + (f - loop.first);
    return f - frame;
  };
  const int ahead = along(frame_of_position(player_.rendered_position_ms(NoteLeadMs)));
  // After a normal run the next frame lies at most one past `ahead`. If it lies behind the line or
  // further on, playback has moved since, and timing restarts at the frame heard.
  if (next_note_frame_ < 0 || along(next_note_frame_) < 0 || along(next_note_frame_) > ahead + 1) next_note_frame_ = frame;
  while (along(next_note_frame_) <= ahead) {
    // Frame to milliseconds to stream frames: frame 50 is 1000 ms, exactly StreamRate stream
    // frames. Widened to 64 bits first because the product grows large before the division. The
    // delay is left out, since the note must sound when the line reaches this frame.
    TimedNotes timed(player_, session_.midi.output, std::int64_t{next_note_frame_} * FrameMs * platform::StreamRate / 1000);
    if (session_.tool_switches.pen_midi) play_drawn_notes(session_, next_note_frame_ + delay, &timed);
    if (session_.tool_switches.click) play_click(session_, next_note_frame_ + delay, &timed);
    ++next_note_frame_;
    if (round && next_note_frame_ == loop.end) next_note_frame_ = loop.first;
  }
}

void Transport::play_line_tick() {
  player_.check_output();
  // The flag is cleared after the seek and before the slider is refreshed below, so from this tick
  // on the slider follows playback again. The position is read after the seek, so the line is
  // drawn at the new place.
  if (seek_pending_ && !view_.left_button_down()) {
    change_time();
    seek_pending_ = false;
    view_.focus_time_label();
  }
  const int position = player_.position_ms();
  const int frame = frame_of_position(position);
  // The next tick when the line reaches its next frame (half a ms late, so the position is
  // surely there), at the speed of play; while paused, often enough to follow the slider.
  const int to_next_frame_us = session_.playback == PlaybackState::Playing
                                   ? (FrameMs - position % FrameMs) * 100000 / model_.speed_percent() + 500
                                   : FrameMs * 1000;
  // Asked for before the early return, so ticks on an unchanged frame also set their successor.
  // The bounds are 1 ms and 80 ms: a whole frame at 25 per cent speed comes to 80500 µs and is cut
  // to 80000.
  play_line_.next_tick_in(std::chrono::microseconds(std::clamp(to_next_frame_us, 1000, 4 * FrameMs * 1000)));
  // Past this point the work is done once per change of frame, so a tick that comes early does not
  // send the same notes again.
  if (frame == view_.play_line_frame()) return;
  view_.write_line(frame);
  // While paused the line can still move after a seek, but its notes stay silent.
  if (session_.midi.opened && session_.playback == PlaybackState::Playing &&
      (session_.tool_switches.pen_midi || session_.tool_switches.click)) {
    sound_drawn_notes(frame);
  }
  const int tenths = tenths_of_second(frame);
  // Five frames share one tenth (1230 to 1234 all read 24.6 s), so the text and slider are
  // refreshed at most once per tenth.
  if (tenths != last_tenths_) {
    last_tenths_ = tenths;
    model_.set_time_text(time_text(frame));
    unsigned shown = TransportTime;
    // While the user's seek waits, the slider stays where the user put it.
    if (!seek_pending_) {
      const int p = slider_of_frame(frame, session_.recording.frame_count);
      if (p != model_.slider_position()) {
        model_.set_slider_position(p);
        shown |= TransportSlider;
      }
    }
    view_.display(model_, shown);
  }
}

void Transport::press_play() {
  start_play();
  view_.focus_pause_button();
}

// The model's step carries its direction: negative goes back.
void Transport::press_step(TransportStep step) { step_time(model_.step_ms(step)); }

void Transport::key_down(TransportKey key, bool alt_held, bool shift_held) {
  const bool has_file = session_.playback != PlaybackState::NoFile;
  switch (key) {
    case TransportKey::Play:
      // The button keys obey the same enabled state as the buttons, so they do nothing after a
      // file reset.
      if (model_.control_enabled(TransportControl::Play)) press_play();
      break;
    case TransportKey::Stop:
      if (model_.control_enabled(TransportControl::Stop)) press_stop();
      break;
    case TransportKey::Pause:
      if (model_.control_enabled(TransportControl::Pause)) press_pause();
      break;
    case TransportKey::StepForward:
      if (model_.control_enabled(TransportControl::Forward)) press_step(TransportStep::Forward);
      break;
    case TransportKey::StepBack:
      if (model_.control_enabled(TransportControl::Back)) press_step(TransportStep::Back);
      break;
    case TransportKey::SecondStepBack:
      if (model_.control_enabled(TransportControl::SecondBack)) press_step(TransportStep::SecondBack);
      break;
    case TransportKey::JumpToLine:
      if (!alt_held && session_.tool_switches.line_show &&
          (session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused)) {
        jump_to_line();
      }
      break;
    case TransportKey::PlayOrPause:
      if (model_.control_enabled(TransportControl::Play)) toggle_play();
      break;
    case TransportKey::PlayFromPage:
      if (model_.control_enabled(TransportControl::Play)) play_from_page();
      break;
    case TransportKey::Slower:
    case TransportKey::Faster: {
      const int direction = key == TransportKey::Faster ? 1 : -1;
      const int speed = model_.speed_percent();
      // Speed and pitch keys need no file: the model keeps the values for the next open. Each
      // passes the other value on unchanged.
      set_rate(shift_held ? next_fine_speed(speed, direction) : next_usual_speed(speed, direction), model_.semitones());
      break;
    }
    case TransportKey::NormalSpeed: set_rate(100, model_.semitones()); break;
    case TransportKey::PitchDown: set_rate(model_.speed_percent(), model_.semitones() - 1); break;
    case TransportKey::PitchUp: set_rate(model_.speed_percent(), model_.semitones() + 1); break;
    case TransportKey::NormalPitch: set_rate(model_.speed_percent(), 0); break;
    case TransportKey::LoopStart:
      if (has_file) set_loop_start();
      break;
    case TransportKey::LoopEnd:
      if (has_file) shift_held ? loop_selection() : set_loop_end();
      break;
    // Needs no file check, because set_loop returns at once without a file.
    case TransportKey::LoopClear: clear_loop(); break;
    case TransportKey::Other: break;
  }
}

}  // namespace sonarod::viewer
