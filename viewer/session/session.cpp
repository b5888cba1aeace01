/*
 * Names and tunes note columns, and returns a session to its no-file state between the file state
 * listener's two calls.
 */
#include "viewer/session/session.h"

#include <cmath>

namespace sonarod::viewer {

const char* note_name_of_column(int c) {
  static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Column 0 is an A: (0 + 9) % 12 picks "A"; column 3 wraps to 0, "C".
  return names[(c + 9) % 12];
}

double nominal_frequency_of_column(int c) {
  return 55.0 * std::exp2(c / 12.0);
}

void Session::reset_file_state() {
  if (listener_ != nullptr) listener_->before_file_reset();
  playback = PlaybackState::NoFile;
  loop = {};
  view.first_frame = 0;
  recording.frame_count = 1;
  recording.levels.fill(ResetLevel);
  recording.path.clear();
  recording.reference = {};
  recording.tuning_cents.reset();
  drawing.fill(0);
  drawing_metre = {};
  if (listener_ != nullptr) listener_->after_file_reset();
  notify(SessionChange::FileReset);
}

}  // namespace sonarod::viewer
