// The top voice judged over a whole run of the path. In every frame the top voice's preference
// (the highest note near the strongest gains a few dB) may make the upper voice the better note,
// yet by too little, frame by frame, to pay the two changes of note that reach it and come back:
// the path stays on an inner voice a few semitones below the tune (a brass quintet's second
// trumpet under the first). Where, over a whole run, a note above it scores at least as well on
// average as the run's own note, the run is moved up to it.
#pragma once

#include <vector>

namespace sonarod::viewer {

struct TopRun {
  // The note that may take a run over lies min_above..max_above semitones above it, not where a
  // harmonic of the run's note falls (the octave, twelfth, ... are the run's own energy), and is a
  // peak among its neighbour rows in the run's mean score. It takes the run over when its mean
  // score reaches the run's own plus margin_db. max_above 0: no such move.
  int min_above = 3;
  int max_above = 11;
  float margin_db = 0.0f;
  // Runs of fewer frames are left as they are.
  int min_frames = 3;
};

// Moves runs of `path` (one note index or SilentState per frame) up to a note above them, as `top`
// asks. `scores` holds the 74 scores of each of `frame_count` frames as melody_path took them
// (with the top voice's per-frame preference).
void lift_to_top_voice(std::vector<int>& path, const std::vector<float>& scores, int frame_count, const TopRun& top);

}  // namespace sonarod::viewer
