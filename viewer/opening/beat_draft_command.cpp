#include "viewer/opening/beat_draft_command.h"

#include <algorithm>
#include <vector>

namespace sonarod::viewer {

common::DrawingMetre drawing_metre_of(const Metre& metre, int colour_code) {
  return {std::uint8_t(metre.numerator()), std::uint8_t(metre.denominator() == 8 ? 3 : 2), false,
          std::uint8_t(colour_code)};
}

BeatDraftResult draft_beats_into_drawing(Session& session, int colour_code, FrameRange range,
                                         const BeatDraftSettings& settings) {
  BeatDraftResult result;
  const int frames = session.recording.frame_count;
  range.first = std::max(range.first, 0);
  range.last = std::min(range.last, frames - 1);
  if (range.first > range.last) return result;
  std::vector<int> anchors;
  for (int f = range.first; f <= range.last; ++f)
    if (colour_of_code(session.drawing[f][common::LineColumn]) == colour_code) anchors.push_back(f - range.first);
  result.draft = draft_beats(session.recording.levels[range.first], ColumnCount, range.last - range.first + 1,
                             anchors, settings);
  // Over the whole recording the lines the music needs beyond its ends go on its first or last
  // frame; over a part of it they stay out, so the drawing beside the part is left as it was.
  const bool whole = range.first == 0 && range.last == frames - 1;
  std::vector<int> lines;
  for (int line : result.draft.lines) {
    line += range.first;
    if (whole) line = std::clamp(line, 0, frames - 1);
    if (line < range.first || line > range.last || (!lines.empty() && line <= lines.back())) continue;
    lines.push_back(line);
  }
  result.draft.lines = lines;
  for (int line : lines) {
    std::uint8_t& cell = session.drawing[line][common::LineColumn];
    if (cell == 0) {
      cell = std::uint8_t(colour_code);
      ++result.lines_written;
    }
  }
  if (!result.draft.lines.empty()) session.drawing_metre = drawing_metre_of(result.draft.metre, colour_code);
  return result;
}

}  // namespace sonarod::viewer
