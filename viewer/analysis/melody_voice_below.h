// The levels the voice below is drafted on: the recording's levels with the top voice taken out.
#pragma once

#include <vector>

namespace sonarod::viewer {

// The levels with the top voice taken out: in every frame where `top` (one note index or the silent
// state per frame) holds a note, the rows of its fundamental (and a semitone either side, where it
// leaks) and of its harmonics 2 to 8 fall to the frame's median level, so that a note below does
// not collect the top voice's energy. The result has ColumnCount columns per frame.
std::vector<float> levels_without_top_voice(const float* level_rows, int row_stride, int frame_count,
                                            const std::vector<int>& top);

}  // namespace sonarod::viewer
