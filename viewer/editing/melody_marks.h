// The melody draft in the drawing: the drafted notes of a stretch of the recording written as pen
// marks, around the marks the user drew there.
#pragma once

#include <vector>

#include "viewer/session/draft_note.h"
#include "viewer/session/selection_range.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// The frames the draft covers: from the first to the last frame that holds a selected cell (a pen
// mark or a line), or every frame of the recording when nothing is selected.
FrameRange draft_range(const Session& session);

// Writes `notes` (frames counted from frame 0 of the recording) as pen marks of colour code
// `colour_code` (1..16) within `range`. The user's marks stay: a frame that holds any pen mark
// before the draft is left out of it, so a drafted note that crosses such frames keeps only the
// pieces beside them, and pieces shorter than `min_frames` are dropped. A piece never touches a
// mark of its own row in the next or the previous frame (it gives up that frame), so that every
// note stays its own. Returns the number of pieces written.
int write_draft_marks(Session& session, const std::vector<DraftNote>& notes, int colour_code,
                      FrameRange range, int min_frames = MinDraftNoteFrames);

}  // namespace sonarod::viewer
