// The transport: play, stop, pause and resume, steps, the position slider, the jump back to the
// last drawn vertical line, the keys, and the play-line tick. In the ready state the same controls
// scroll the graph instead of moving a playback position. Playback may be slowed or sped up with
// the pitch kept, moved in pitch, and go round an A–B loop; every position shown is the recording's.
//
// Plain C++: the transport keeps what its controls show in a TransportModel; the transport bar under
// the graph implements TransportView (it shows the model in its controls, and draws the play line
// through the graph view) and the play-line timer implements PlayLineControl; everything runs on the
// user-interface thread. What it changes of the view (the first frame shown) and the loop it sets
// through the session, whose notices the graph view follows. Whether drawn notes sound and whether V jumps follow the drawing tool's
// switches in the session.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "viewer/playback/transport_model.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

class AudioPlayer;

// --- Arithmetic of times, frames and the slider (0..200) ------------------------------------------

// "24.6 s" for frame 1234: tenths of a second, truncated, seconds unpadded.
std::string time_text(int frame);
// Ready state: the first frame shown for a slider position, clamped into 0..frame_count.
int scroll_first_frame(int slider, int frame_count);
// Playing or paused: the seek target in ms for a slider position, clamped into 0..length_ms.
int seek_target_ms(int slider, int length_ms);
// Ready state: the first frame after a step of `ms` (truncated to frames toward zero), clamped.
int step_first_frame(int first_frame, int ms, int frame_count);
// Playing or paused: the position after a step of `ms`, clamped into 0..length_ms.
int step_target_ms(int position_ms, int ms, int length_ms);
// Slider position of a frame: frame × 200 / frame_count, rounded half to even.
int slider_of_frame(int frame, int frame_count);
// The last frame at or before `frame` with a vertical line in the drawing, or -1.
int last_line_frame(const Session& session, int frame);

// --- What the transport needs from the window ------------------------------------------------

// The transport's keys, by what they do. The window maps its keys to them (P, S, Esc, PageDown,
// PageUp, B, V, Space, Enter, [ ], \, - +, 0, A, L, X).
enum class TransportKey {
  Play,            // PLAY
  Stop,            // STOP
  Pause,           // PAUSE: pause or resume
  StepForward,     // the forward step button
  StepBack,        // the back step button
  SecondStepBack,  // the second back step button
  JumpToLine,      // back to the last vertical line
  PlayOrPause,     // ready: play from here; playing: pause; paused: resume
  PlayFromPage,    // play from the page shown, or from A
  Slower, Faster,  // the usual speed steps; with Shift one per cent
  NormalSpeed,
  PitchDown, PitchUp, NormalPitch,
  LoopStart,       // A here
  LoopEnd,         // B here; with Shift the drawing tool's selection becomes the loop
  LoopClear,
  Other
};

// The transport's window side: it shows the transport's model and draws the play line; it holds no
// state of the transport.
class TransportView {
 public:
  virtual ~TransportView() = default;
  // Shows the `parts` (TransportPart bits) of `model` again; the other parts are as last shown.
  // Showing the slider position raises no change notification.
  virtual void display(const TransportModel& model, unsigned parts) = 0;
  virtual void write_line(int frame) = 0;
  virtual int play_line_frame() const = 0;  // the frame the play line is drawn at; -1: none
  virtual bool left_button_down() const = 0;
  virtual void focus_time_label() = 0;
  virtual void focus_pause_button() = 0;
};

// The play-line timer: start() runs `tick` on the user-interface thread every few ms while a file
// plays or is paused; stop() ends the timer's thread and returns when it is gone.
class PlayLineControl {
 public:
  virtual ~PlayLineControl() = default;
  virtual void start(std::function<void()> tick) = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
  // From inside a tick: when the next one is wanted (a control without a clock of its own ignores it).
  virtual void next_tick_in(std::chrono::microseconds) {}
};

class Transport : public FileStateListener {
 public:
  Transport(Session& session, AudioPlayer& player, TransportView& view, PlayLineControl& play_line);

  // The WAV file PLAY opens (the open workflow sets it).
  void set_file_name(const std::string& wav_path) { file_name_ = wav_path; }
  const std::string& file_name() const { return file_name_; }

  // What the controls show and which of them act.
  const TransportModel& model() const { return model_; }
  // Shows the whole model but the caption (the view's start).
  void show_model() { view_.display(model_, TransportPartsButCaption); }

  // The window's side of Session::reset_file_state: `stop_for_reset` stops playback and the
  // thread and silences MIDI; `after_reset` sets the caption "SonaroD", disables the controls and
  // resets the slider and the time text. listen_to_file_resets() has the session call both.
  void stop_for_reset();
  void after_reset();
  void listen_to_file_resets();
  void before_file_reset() override { stop_for_reset(); }
  void after_file_reset() override { after_reset(); }

  void set_ready();     // STOP, and the end of a successful open: ready
  void start_play();    // PLAY: playing, from 0 ms
  void toggle_pause();  // between playing and paused
  void change_time();   // scroll (ready) or seek (playing, paused) to the slider
  void step_time(int ms);
  void jump_to_line();
  // Play from `frame` (ready, playing or paused): a click in the graph's time strip.
  void play_from_frame(int frame);
  // Play from here: from A when a loop is set, else from the page shown.
  void play_from_page();
  // Space: ready plays from here, playing pauses, paused resumes.
  void toggle_play();

  // Speed in per cent of the recording's (25..200) and pitch in semitones (−12..12); both kept
  // as the settings say at start-up and shown in the controls.
  void set_rate(int speed_percent, int semitones);
  int speed_percent() const { return model_.speed_percent(); }
  int semitones() const { return model_.semitones(); }

  // The loop: A or B at the place heard (or the page shown when ready); A and B the time range of
  // the drawing's selection; none. A loop with both ends set sends a playback outside it to A.
  void set_loop_start();
  void set_loop_end();
  void loop_selection();
  void clear_loop();
  void set_loop(PlaybackLoop loop);
  // A step button's step as the settings file keeps it (ms, negative going back).
  void set_step_ms(TransportStep step, int ms);
  // The step menu's choice for a step button: it steps `ms` (unsigned) from now on.
  void choose_step(TransportStep step, int ms);
  // The user moved the position slider to `position`: ready, the graph scrolls there; playing or
  // paused, the seek waits until the mouse button is up (the next tick).
  void slider_moved(int position);
  // One tick of the play line (run on the user-interface thread).
  void play_line_tick();

  // The buttons, and the transport keys of the window.
  void press_play();
  void press_stop() { set_ready(); }
  void press_pause() { toggle_pause(); }
  void press_step(TransportStep step);
  void key_down(TransportKey key, bool alt_held, bool shift_held = false);

  bool seek_pending() const { return seek_pending_; }

 private:
  void end_playback();  // the play-line timer, then the player
  // Ready: opens the player and plays from `ms`; playing or paused: plays from `ms`.
  void start_at(int ms);
  // The frame the loop keys act at: the one heard, or the page shown when ready.
  int current_frame() const;
  // The loop to the player, and playback outside a set loop to A.
  void apply_loop();
  // The slider and the time text back to the start.
  void show_start_position();
  // The drawn notes for the play line at `frame`: timed into the player's stream ahead of what
  // is heard when the synthesiser plays in it, else sent as the line reaches their frame.
  void sound_drawn_notes(int frame);

  Session& session_;
  // The next play-line frame whose drawn notes are to be timed into the stream; -1: start again
  // from the frame heard (after every jump, pause or start of play).
  int next_note_frame_ = -1;
  AudioPlayer& player_;
  TransportView& view_;
  PlayLineControl& play_line_;
  std::string file_name_;
  TransportModel model_;
  bool seek_pending_ = false;
  int last_tenths_ = 0;
};

}  // namespace sonarod::viewer
