// The top voice against a lower voice that doubles it. In a brass quintet or a string quartet a
// voice about an octave (or a twelfth) below the tune often plays with it; through its harmonics
// it collects the tune's energy, so the path follows it for a note or two and comes back up. A
// tune seldom leaps an octave down and back again: where a run of the path has a strong note about
// an octave or a twelfth above it that lies nearer the line's pitch around it, the run is moved up
// to that note.
#pragma once

#include <vector>

namespace sonarod::viewer {

struct OctaveLift {
  // The note that may take a run over lies min_above..max_above semitones above it, or (with
  // twelfth) 19, is a peak among its neighbour rows in the run's mean score and scores on average
  // within window_db of the run's own note. 0 window: no lift.
  float window_db = 3.5f;
  int min_above = 9;
  int max_above = 14;
  bool twelfth = true;
  // The line's pitch around a run: the mean note of the other runs whose middle lies within
  // trend_frames of its own, weighted by their length. The note above takes the run over when it
  // lies nearer that pitch by more than margin semitones. Each pass looks again at the line the
  // pass before left.
  int trend_frames = 200;
  float margin = 0.5f;
  int passes = 3;
  // A run is looked at in pieces where the note above it changes and keeps to its new note for
  // split_frames frames or more. 0: whole runs.
  int split_frames = 12;
  // The octave and the twelfth are the run's own 2nd and 3rd harmonics as well: the octave takes
  // the run over only when the run's harmonics 2 and 4 outweigh its 3rd and 5th by at least
  // even_margin_db more than the median run of the line's do, the twelfth only when its harmonics 3
  // and 6 outweigh its 2nd and 4th by as much more than usual. A voice above raises its own
  // harmonics alone; an organ's stop, or an instrument's own bright timbre, does so on every note.
  float even_margin_db = 4.0f;
};

// Moves runs of `path` (one note index or SilentState per frame) up to the note above them, as
// `lift` asks. `scores` holds the 74 scores of each of `frame_count` frames as melody_path took
// them; `level_rows` points at the first frame's row of `row_stride` levels (note columns 2..75).
void lift_octave_doublings(std::vector<int>& path, const std::vector<float>& scores, const float* level_rows,
                           int row_stride, int frame_count, const OctaveLift& lift);

}  // namespace sonarod::viewer
