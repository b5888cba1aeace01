// Scoring transcribed notes against reference notes: the note F-measure with onsets only (a
// transcribed note is correct when it has the same semitone as a reference note and its onset lies
// within the tolerance of that note's onset; each reference note is matched at most once).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/test_song.h"

namespace sonarod::tools {

struct NoteScore {
  int reference = 0;    // notes in the reference
  int transcribed = 0;  // notes transcribed
  int matched = 0;      // pairs matched
  double precision() const { return transcribed == 0 ? 0.0 : double(matched) / transcribed; }
  double recall() const { return reference == 0 ? 0.0 : double(matched) / reference; }
  double f_measure() const {
    const double p = precision(), r = recall();
    return p + r == 0 ? 0.0 : 2 * p * r / (p + r);
  }
};

// Matches transcribed to reference notes of one pitch by the largest number of pairs whose onsets
// differ by at most `tolerance_s` (pairs in time order along the pitch, the same as a maximum
// bipartite matching for intervals of one length).
NoteScore score_notes(const std::vector<MelodyNote>& reference, const std::vector<MelodyNote>& transcribed,
                      double tolerance_s = 0.05);

// The notes a drawing's pen marks make, as the converter reads them: each run of frames in which a
// pen cell (columns 2..75 of rows of `row_stride` bytes, value nonzero) stays set is one note of
// MIDI number column + 33, from the instant of its first frame (frame × 20 ms) to the end of its
// last. In time order.
std::vector<MelodyNote> pen_notes(const std::uint8_t* rows, int row_stride, int frame_count);

}  // namespace sonarod::tools
