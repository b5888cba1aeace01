// The smoothest strong path through the pitch salience: one note row or silence per frame, found
// with the Viterbi algorithm over 75 states (silence and the 74 note rows).
#pragma once

#include <vector>

namespace sonarod::viewer {

// What leaving a state costs, in the dB of the scores.
struct PathCosts {
  float per_semitone = 1.0f;  // for each semitone of a jump between notes
  float note_change = 8.0f;   // for any change from one note to another
  float voicing = 6.0f;       // for going from silence into a note or from a note into silence
};

inline constexpr int SilentState = -1;

// `scores` holds 74 scores for each of `frame_count` frames (note index 0..73, frame after frame):
// how well the note explains the frame, higher is better. Silence scores `silence_score` in every
// frame. Returns, for each frame, the note index of the path whose summed scores minus its
// transition costs is highest, or SilentState. Linear in frames × notes (the jump costs are
// minimised with a distance transform rather than over all pairs of notes).
std::vector<int> melody_path(const std::vector<float>& scores, int frame_count, float silence_score,
                             const PathCosts& costs = {});

// A stretch of the path on one note (note index 0..73), from its first to its last frame.
struct PathRun {
  int first, last, note;
};

// The path's runs of one note, in order; the silent frames are left out.
std::vector<PathRun> note_runs(const std::vector<int>& path, int frame_count);

// The mean of note index `note`'s scores (74 a frame, as melody_path takes them) over the run's frames.
float mean_run_score(const std::vector<float>& scores, const PathRun& run, int note);

}  // namespace sonarod::viewer
