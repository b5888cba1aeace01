// What the transport bar shows and which of its controls act: the controls' enabled state, the
// position slider (0..200), the time text, the window caption, the steps of the three step
// buttons with their captions, and the speed and pitch. The transport changes it and tells its view
// which parts to show again; the bar only displays it and forwards presses.
//
// Plain C++, on the user-interface thread like the transport.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace sonarod::viewer {

// --- The steps --------------------------------------------------------------------------------

// The steps the step menu offers, in ms, in the menu's order. The menu puts a separator where the
// number of digits changes (0.5 s | 1 to 5 s | 10 to 50 s).
inline constexpr std::array<int, 9> StepChoicesMs{500, 1000, 2000, 3000, 5000, 10000, 20000, 30000, 50000};

// Caption part of a step: "0.5" for 500 ms, otherwise whole seconds truncated (1500 gives "1").
std::string step_text(int ms);
// The step menu's caption of a choice: "0.5 s", "1 s", ..., "50 s".
std::string step_choice_caption(int ms);
// True when the menu puts a separator between choice `index` − 1 and choice `index`.
bool step_choice_starts_group(std::size_t index);
// The step menu item (its step in ms) checked for a step of `ms`: the choice equal to it, and the
// last choice (50000) for any other value.
int step_menu_item(int ms);

// The three step buttons. The forward button steps forward (PageDown), the back buttons back
// (PageUp and B).
enum class TransportStep { Forward, Back, SecondBack };
inline constexpr std::array<TransportStep, 3> TransportSteps{TransportStep::Forward, TransportStep::Back,
                                                             TransportStep::SecondBack};
// A step button's caption for its step in ms (negative going back): "+5 s", "-0.5 s"; the sign is
// the button's direction, the number the step in that direction ("+1 s" for 1500).
std::string step_button_caption(TransportStep step, int step_ms);

// --- The model ------------------------------------------------------------------------------------

// The controls whose enabled state the keys follow.
enum class TransportControl { Play, Stop, Pause, Forward, Back, SecondBack, Slider };

// The parts of the model a view shows, as a set of bits: the transport tells its view which of them
// changed.
enum TransportPart : unsigned {
  TransportEnabled = 1u << 0,
  TransportSlider = 1u << 1,
  TransportTime = 1u << 2,
  TransportCaption = 1u << 3,
  TransportStepButtons = 1u << 4,
  TransportRate = 1u << 5,
};
// Every part but the caption, which the window also sets itself once a file is open.
inline constexpr unsigned TransportPartsButCaption =
    TransportEnabled | TransportSlider | TransportTime | TransportStepButtons | TransportRate;

// The control of a step button.
constexpr TransportControl step_control(TransportStep step) {
  switch (step) {
    case TransportStep::Forward: return TransportControl::Forward;
    case TransportStep::Back: return TransportControl::Back;
    case TransportStep::SecondBack: return TransportControl::SecondBack;
  }
  return TransportControl::Forward;
}

class TransportModel {
 public:
  TransportModel();

  // PLAY, STOP, PAUSE, the three step buttons and the position slider act (and their keys) while a
  // file is open; all of them together.
  bool controls_enabled() const { return controls_enabled_; }
  bool control_enabled(TransportControl) const { return controls_enabled_; }
  void set_controls_enabled(bool enabled) { controls_enabled_ = enabled; }

  // The position slider, 0..200 (a value outside is brought into range).
  static constexpr int SliderMax = 200;
  int slider_position() const { return slider_position_; }
  void set_slider_position(int position);

  // The time label: "24.6 s".
  const std::string& time_text() const { return time_text_; }
  void set_time_text(std::string text) { time_text_ = std::move(text); }

  // The window caption the transport sets ("SonaroD" with no file).
  const std::string& caption() const { return caption_; }
  void set_caption(std::string caption) { caption_ = std::move(caption); }

  // The step of a step button in ms, negative going back, and its caption. At first +5 s, −5 s
  // and −0.5 s.
  int step_ms(TransportStep step) const { return steps_ms_[index(step)]; }
  const std::string& step_caption(TransportStep step) const { return step_captions_[index(step)]; }
  // The step as stored (the settings file's value, signed); the caption follows.
  void set_step_ms(TransportStep step, int ms);
  // A choice of the step menu (`ms` unsigned): forward for the forward button, back for the others.
  void choose_step(TransportStep step, int ms);

  // Speed in per cent of the recording's (25..200) and pitch in semitones (−12..12), brought into
  // range.
  int speed_percent() const { return speed_percent_; }
  int semitones() const { return semitones_; }
  void set_rate(int speed_percent, int semitones);

 private:
  static std::size_t index(TransportStep step) { return static_cast<std::size_t>(step); }

  bool controls_enabled_ = false;
  int slider_position_ = 0;
  std::string time_text_ = "0.0 s";
  std::string caption_ = "SonaroD";
  std::array<int, 3> steps_ms_{};
  std::array<std::string, 3> step_captions_;
  int speed_percent_ = 100;
  int semitones_ = 0;
};

}  // namespace sonarod::viewer
