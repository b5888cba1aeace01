// The transport: play, stop, pause and resume, steps, the position slider, the jump back to the
// last drawn vertical line, the keys, and the play-line tick. In the ready state the same controls
// scroll the graph instead of moving a playback position.
//
// Plain C++: the main window implements TransportView (its controls and the graph) and the
// play-line thread implements PlaylineControl; everything runs on the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "viewer/session/session.h"

namespace sonarod::platform {
class AudioPlayer;
}

namespace sonarod::viewer {

// --- Arithmetic of times, frames and the slider (0..200) ------------------------------------------

// "24.6 s" for frame 1234: tenths of a second, truncated, seconds unpadded.
std::string time_text(int frame);
// Caption part of a step: "0.5" for 500 ms, otherwise whole seconds truncated (1500 gives "1").
std::string step_text(int ms);
// The step menu item (its step in ms) checked for a step of `ms`: 500, 1000, 2000, 3000, 5000,
// 10000, 20000, 30000, and 50000 for any other value.
int step_menu_item(int ms);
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

// --- What the transport needs from the main window --------------------------------------------

enum class TransportControl { Play, Stop, Pause, Forward, Back1, Back2, Slider };
enum class TransportKey { P, S, Escape, PageDown, PageUp, B, V, Other };

class TransportView {
 public:
  virtual ~TransportView() = default;
  // PlayButton, Stopbutton, PauseButton, ForwardButton, BackButton1, BackButton2 and TrackBar3.
  virtual void set_transport_enabled(bool enabled) = 0;
  virtual bool control_enabled(TransportControl control) const = 0;
  // TrackBar3 (0..200). Setting it raises its change notification (Transport::slider_changed)
  // whenever the value changes, as the real slider does.
  virtual int slider_position() const = 0;
  virtual void set_slider_position(int position) = 0;
  virtual void set_time_text(const std::string& text) = 0;  // StaticText1
  virtual void set_caption(const std::string& caption) = 0;
  // The step buttons (0 ForwardButton, 1 BackButton1, 2 BackButton2): Tag in ms, signed.
  virtual int step_tag(int which) const = 0;
  virtual void set_step_button(int which, int tag, const std::string& caption) = 0;
  virtual void write_graph() = 0;
  virtual void write_line(int frame) = 0;
  virtual int play_line_frame() const = 0;  // PlayLineFrame: -1 when no line is drawn
  virtual bool left_button_down() const = 0;
  virtual void focus_time_label() = 0;
  virtual void focus_pause_button() = 0;
  virtual bool pen_midi_on() const = 0;    // the drawing window's PenMidiSwitch is down
  virtual bool line_show_on() const = 0;   // the drawing window's LineShowSwitch is down
};

// The play-line thread: start() runs `tick` on the user-interface thread every few ms while
// PlayState is 2 or 3; stop() ends the thread and returns when it is gone.
class PlaylineControl {
 public:
  virtual ~PlaylineControl() = default;
  virtual void start(std::function<void()> tick) = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
};

class Transport : public FileStateListener {
 public:
  Transport(Session& session, platform::AudioPlayer& player, TransportView& view, PlaylineControl& playline);

  // The WAV file PLAY opens (the open workflow sets it).
  void set_file_name(const std::string& wav_path) { file_name_ = wav_path; }
  const std::string& file_name() const { return file_name_; }

  // The window's side of Session::reset_file_state: `stop_for_reset` stops playback and the
  // thread and silences MIDI; `after_reset` sets the caption "SonaroD", disables the controls and
  // resets the slider and the time text. listen_to_file_resets() has the session call both.
  void stop_for_reset();
  void after_reset();
  void listen_to_file_resets();
  void before_file_reset() override { stop_for_reset(); }
  void after_file_reset() override { after_reset(); }

  void set_ready();     // STOP, and the end of a successful open: PlayState 1
  void start_play();    // PLAY: PlayState 2, from 0
  void toggle_pause();  // between 2 and 3
  void change_time();   // scroll (1) or seek (2, 3) to the slider
  void step_time(int ms);
  void jump_to_line();
  // Start-up, after the settings have set the Tags: captions that match the steps.
  void apply_step_tags();
  void set_step(int which, int ms);
  // TrackBar3's change notification.
  void slider_changed();
  // One tick of the play line (run on the user-interface thread).
  void playline_tick();

  // Button handlers and FormKeyDown's transport keys.
  void play_button_click();
  void stop_button_click() { set_ready(); }
  void pause_button_click() { toggle_pause(); }
  void step_button_click(int which);
  void key_down(TransportKey key, bool alt_held);

  bool seek_pending() const { return seek_pending_; }
  bool slider_by_program() const { return slider_by_program_; }

 private:
  void end_playback();  // thread, then player

  Session& session_;
  platform::AudioPlayer& player_;
  TransportView& view_;
  PlaylineControl& playline_;
  std::string file_name_;
  bool seek_pending_ = false;
  bool slider_by_program_ = false;
  int last_tenths_ = 0;
};

}  // namespace sonarod::viewer
