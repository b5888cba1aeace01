/*
 * Clips the requested frames to the recording, gets levels at a fitting tuning, drafts notes from
 * them and writes the notes as marks. The chosen levels may live in `own_tuning`, which therefore
 * has to last until the draft is made.
 */
#include "viewer/opening/melody_draft_command.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "viewer/editing/melody_marks.h"
#include "viewer/opening/draft_levels.h"

namespace sonarod::viewer {

int draft_into_drawing(Session& session, int colour_code, FrameRange range, const DraftSettings& settings,
                       const JobRunner& run_analysis) {
  range.first = std::max(range.first, 0);
  range.last = std::min(range.last, session.recording.frame_count - 1);
  if (range.first > range.last) return 0;
  std::unique_ptr<Recording> own_tuning;
  const FrameTable<float>* own_levels = nullptr;
  const auto analyse = [&] {
    own_levels = &levels_at_own_tuning(session.recording, own_tuning,
                                       {range.first, range.last + 1, lowest_useful_column(settings)});
  };
  if (run_analysis)
    run_analysis(analyse);
  else
    analyse();
  // The pointer is still null if the runner returned without running the job; the recording's own
  // levels then serve.
  const FrameTable<float>& levels = own_levels != nullptr ? *own_levels : session.recording.levels;
  std::vector<DraftNote> notes = draft_melody(levels[range.first], ColumnCount,
                                              range.last - range.first + 1, settings);
  for (DraftNote& note : notes) {
    // The draft counts frames from the start of the range: with a range from frame 100, its frame
    // 5 becomes 105.
    note.first_frame += range.first;
    note.last_frame += range.first;
  }
  return write_draft_marks(session, notes, colour_code, range, settings.min_note_frames);
}

}  // namespace sonarod::viewer
