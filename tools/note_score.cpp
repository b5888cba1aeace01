/*
 * Counts how many transcribed notes agree with a reference, and reads pen marks out of a frame
 * raster as such notes. score_notes splits both lists by pitch, so notes of different semitones
 * can never pair, then walks the two sorted onset lists of each pitch together. Neither function
 * keeps state between calls.
 */
#include "tools/note_score.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace sonarod::tools {

NoteScore score_notes(const std::vector<MelodyNote>& reference, const std::vector<MelodyNote>& transcribed,
                      double tolerance_s) {
  NoteScore score;
  score.reference = int(reference.size());
  score.transcribed = int(transcribed.size());
  std::map<int, std::vector<double>> reference_onsets, transcribed_onsets;
  for (const MelodyNote& note : reference) reference_onsets[note.midi_note].push_back(note.onset_s);
  for (const MelodyNote& note : transcribed) transcribed_onsets[note.midi_note].push_back(note.onset_s);
  for (auto& [pitch, onsets] : reference_onsets) {
    const auto found = transcribed_onsets.find(pitch);
    if (found == transcribed_onsets.end()) continue;
    std::vector<double>& candidates = found->second;
    std::sort(onsets.begin(), onsets.end());
    std::sort(candidates.begin(), candidates.end());
    // Greedy in time order: for points on a line with a fixed tolerance this finds a largest matching.
    std::size_t j = 0;
    for (const double onset : onsets) {
      while (j < candidates.size() && candidates[j] < onset - tolerance_s - 1e-9) ++j;
      if (j < candidates.size() && candidates[j] <= onset + tolerance_s + 1e-9) {
        ++score.matched;
        // A taken candidate is used up: references at 1.00 and 1.04 s with one candidate at 1.02 s
        // give one match, not two.
        ++j;
      }
    }
  }
  return score;
}

std::vector<MelodyNote> pen_notes(const std::uint8_t* rows, int row_stride, int frame_count) {
  std::vector<MelodyNote> notes;
  for (int column = 2; column <= 75; ++column) {
    int start = -1;
    // One step past the last frame, where set is false, closes a run that reaches the end. Frames
    // 3 to 5 give 0.06 to 0.12 s.
    for (int f = 0; f <= frame_count; ++f) {
      const bool set = f < frame_count && rows[std::size_t(f) * row_stride + column] != 0;
      if (set && start < 0) start = f;
      if (!set && start >= 0) {
        notes.push_back({start * 0.02, f * 0.02, column + 33});
        start = -1;
      }
    }
  }
  std::sort(notes.begin(), notes.end(), [](const MelodyNote& a, const MelodyNote& b) {
    return a.onset_s != b.onset_s ? a.onset_s < b.onset_s : a.midi_note < b.midi_note;
  });
  return notes;
}

}  // namespace sonarod::tools
