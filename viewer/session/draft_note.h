// A drafted note as the drafts hand it to the drawing: the frames it covers and its note column.
#pragma once

namespace sonarod::viewer {

// One drafted note: the frames it covers (first_frame..last_frame, both included) and its note
// column (2..75, MIDI note column + 33).
struct DraftNote {
  int first_frame = 0;
  int last_frame = 0;
  int column = 0;
  friend bool operator==(const DraftNote&, const DraftNote&) = default;
};

// A drafted note, or a piece of one beside the user's marks, is at least this many frames long.
inline constexpr int MinDraftNoteFrames = 3;

}  // namespace sonarod::viewer
