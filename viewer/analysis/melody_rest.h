// Rests against the accompaniment. A frame is silent when no note comes within silence_below_db of
// the loud frames; over a loud accompaniment (piano and bass), in the lead's rests a chord note
// comes within that margin and is drafted. The accompaniment's own level is measured under the
// lead's notes (the strongest note beneath the line that is not where one of the line's harmonics
// falls, the median over the line's frames), and the silence is raised towards it.
#pragma once

#include <vector>

namespace sonarod::viewer {

struct RestLevel {
  // Silence scores the accompaniment's level plus margin_db, never less than the fixed silence
  // score and at most most_db over it. most_db 0: the fixed silence score alone.
  float margin_db = 0.0f;
  float most_db = 3.0f;
  // An accompaniment more than loudest_db over the fixed silence score is a voice of its own (a
  // duet's second voice, an ensemble's inner voices): the fixed silence score stays.
  float loudest_db = 4.0f;
  // Only notes at least this many semitones under the line count as the accompaniment.
  int gap = 2;
};

// The accompaniment's level in the scores of `frame_count` frames (74 a frame) under `path` (one
// note index or SilentState per frame): the median, over the frames where the path holds a note,
// of the best score of a note at least `gap` semitones under it, leaving out the notes one of whose
// harmonics falls on the path's note (they collect its energy). Very low when nothing sounds beneath.
float accompaniment_level(const std::vector<float>& scores, const std::vector<int>& path, int frame_count, int gap);

}  // namespace sonarod::viewer
