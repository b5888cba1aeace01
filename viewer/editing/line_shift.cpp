#include "viewer/editing/line_shift.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonarod::viewer {

int shift_lines_after(Session& session, int from, int colour_code, int half_beats) {
  const int frames = session.recording.frame_count;
  std::vector<int> lines;
  for (int f = 0; f < frames; ++f)
    if (colour_of_code(session.drawing[f][common::LineColumn]) == colour_code) lines.push_back(f);
  if (lines.size() < 2 || half_beats == 0) return 0;
  // The place of the series at fractional index x, with the edge gaps carried on beyond its ends.
  const auto place = [&](double x) {
    const int last = int(lines.size()) - 1;
    const int i = std::clamp(int(std::floor(x)), 0, last - 1);
    return lines[std::size_t(i)] + (x - i) * (lines[std::size_t(i) + 1] - lines[std::size_t(i)]);
  };
  std::vector<std::pair<int, std::uint8_t>> moved;
  int last_kept = -1;  // the last line before the point, which the moved lines stay after
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] < from) {
      last_kept = lines[i];
      continue;
    }
    std::uint8_t& cell = session.drawing[lines[i]][common::LineColumn];
    moved.push_back({int(std::lround(place(double(i) + half_beats / 2.0))), cell});
    cell = 0;
  }
  int count = 0;
  for (const auto& [frame, cell] : moved) {
    if (frame <= last_kept || frame < 0 || frame >= frames || session.drawing[frame][common::LineColumn] != 0) continue;
    session.drawing[frame][common::LineColumn] = cell;
    ++count;
  }
  return count;
}

}  // namespace sonarod::viewer
