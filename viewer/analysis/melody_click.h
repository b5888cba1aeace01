// The click of a note played again without a gap. A legato repeat hardly dips, but its new attack
// is a click: the rows a semitone either side of the note rise together, for a frame or two, where
// vibrato raises one side at a time. A drum hit raises those rows as well, but takes nothing from
// the note itself, while a note played again stops for an instant: its own strength dips, if only
// by a few dB (a held organ note under a drum hit: under 1 dB).
#pragma once

#include <functional>
#include <vector>

namespace sonarod::viewer {

struct LegatoClick {
  // The rows either side rise rise_db above their median in the run, to within reach_db of the
  // note's own row.
  float rise_db = 18.0f;
  float reach_db = 20.0f;
  // The note's own strength falls own_dip_db under its highest of the 6 frames before the click,
  // somewhere from 3 frames before it to the frame after. 0: no such check.
  float own_dip_db = 1.5f;
};

// Adds to `valleys` (the frames after which the run is split, in order) the frame before each
// click in the run first..last of note index `note`, unless a valley lies within 4 frames of it;
// `valleys` stays in order. `own_strength(f)`: the note's strength in frame f on its own rows.
void add_click_splits(const float* level_rows, int row_stride, int first, int last, int note,
                      const LegatoClick& click, const std::function<float(int)>& own_strength,
                      std::vector<int>& valleys);

}  // namespace sonarod::viewer
