/*
 * Turns step sizes in milliseconds into menu and button captions and keeps the transport bar's
 * values in range. A step and its caption are written together in set_step_ms, which the
 * constructor and choose_step both go through, so that the button's text follows the stored step.
 * Slider position, speed and pitch are clamped when stored, so code reading them needs no check of
 * its own.
 */
#include "viewer/playback/transport_model.h"

#include <algorithm>

#include "viewer/playback/playback_rate.h"

namespace sonarod::viewer {

namespace {

// Meant for positive values: a minus sign would count as a digit. 500 has 3 digits and 1000 has 4,
// so the choice at index 1 starts a group.
int digit_count(int ms) { return static_cast<int>(std::to_string(ms).size()); }

}  // namespace

std::string step_text(int ms) { return ms == 500 ? "0.5" : std::to_string(ms / 1000); }

std::string step_choice_caption(int ms) { return step_text(ms) + " s"; }

bool step_choice_starts_group(std::size_t index) {
  return index > 0 && index < StepChoicesMs.size() &&
         digit_count(StepChoicesMs[index]) != digit_count(StepChoicesMs[index - 1]);
}

int step_menu_item(int ms) {
  const auto found = std::find(StepChoicesMs.begin(), StepChoicesMs.end(), ms);
  return found != StepChoicesMs.end() ? *found : StepChoicesMs.back();
}

std::string step_button_caption(TransportStep step, int step_ms) {
  // The sign, then the number appended (a literal + a temporary string made GCC's optimiser warn
  // of overlapping copies, -Wrestrict, in release builds).
  std::string caption = step == TransportStep::Forward ? "+" : "-";
  // Back steps are stored negative, so the sign is turned before the number is made: −500 becomes
  // 500 and the caption "-0.5 s".
  caption += step_text(step == TransportStep::Forward ? step_ms : -step_ms);
  caption += " s";
  return caption;
}

TransportModel::TransportModel() {
  set_step_ms(TransportStep::Forward, 5000);
  set_step_ms(TransportStep::Back, -5000);
  set_step_ms(TransportStep::SecondBack, -500);
}

void TransportModel::set_slider_position(int position) { slider_position_ = std::clamp(position, 0, SliderMax); }

void TransportModel::set_step_ms(TransportStep step, int ms) {
  steps_ms_[index(step)] = ms;
  step_captions_[index(step)] = step_button_caption(step, ms);
}

void TransportModel::choose_step(TransportStep step, int ms) {
  set_step_ms(step, step == TransportStep::Forward ? ms : -ms);
}

void TransportModel::set_rate(int speed_percent, int semitones) {
  speed_percent_ = clamp_speed(speed_percent);
  semitones_ = clamp_semitones(semitones);
}

}  // namespace sonarod::viewer
