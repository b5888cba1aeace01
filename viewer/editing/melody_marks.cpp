/*
 * Fits drafted notes into the drawing around what is already there. The frames with pen marks are
 * recorded once before writing; each note is then cut at those frames, trimmed where it would
 * touch its own row, and written if enough of it remains.
 */
#include "viewer/editing/melody_marks.h"

#include <algorithm>

namespace sonarod::viewer {
namespace {

// Looks at the note columns alone, so a frame that holds just a line still counts as free.
bool has_pen_mark(const Session& session, int frame) {
  const std::uint8_t* row = session.drawing[frame];
  return std::any_of(row + FirstNoteColumn, row + LastNoteColumn + 1,
                     [](std::uint8_t cell) { return cell != 0; });
}

}  // namespace

FrameRange draft_range(const Session& session) {
  return selected_frame_range(session).value_or(FrameRange{0, session.recording.frame_count - 1});
}

int write_draft_marks(Session& session, const std::vector<DraftNote>& notes, int colour_code,
                      FrameRange range, int min_frames) {
  const int frames = session.recording.frame_count;
  range.first = std::max(range.first, 0);
  range.last = std::min(range.last, frames - 1);
  if (range.first > range.last) return 0;
  // The user's frames, taken before any drafted mark is written.
  std::vector<bool> taken(std::size_t(range.last - range.first + 1));
  // Since drafted marks do not enter this record, notes of the draft in different rows may share
  // frames.
  for (int f = range.first; f <= range.last; ++f)
    taken[std::size_t(f - range.first)] = has_pen_mark(session, f);
  auto is_taken = [&](int f) { return taken[std::size_t(f - range.first)]; };

  int written = 0;
  for (const DraftNote& note : notes) {
    const int first = std::max(note.first_frame, range.first);
    const int last = std::min(note.last_frame, range.last);
    // For a note over 10..29 with frames 15 and 16 taken and min_frames 8, the piece 10..14 is
    // dropped and 17..29 is written.
    for (int f = first; f <= last;) {
      if (is_taken(f)) {
        ++f;
        continue;
      }
      int start = f;
      int end = f;
      while (end + 1 <= last && !is_taken(end + 1)) ++end;
      f = end + 1;
      // Keep apart from a mark of the same row just before or after (the user's or a drafted one).
      if (start > 0 && session.drawing[start - 1][note.column] != 0) ++start;
      if (end + 1 < frames && session.drawing[end + 1][note.column] != 0) --end;
      // Measured after the trimming; the lower limit of 1 also drops a piece that trimming left
      // empty.
      if (end - start + 1 < std::max(min_frames, 1)) continue;
      for (int g = start; g <= end; ++g) session.drawing[g][note.column] = std::uint8_t(colour_code);
      ++written;
    }
  }
  return written;
}

}  // namespace sonarod::viewer
