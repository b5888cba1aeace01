// The accompaniment heard as the lead stops: a short, weak piece well under the note it follows,
// before a rest, is dropped; the lead's own short low note is kept.
#include "viewer/analysis/melody_rest_tail.h"

#include <gtest/gtest.h>

#include <vector>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

TEST(MelodyRestTail, DropsTheAccompanimentsPieceAsTheLeadStopsAndKeepsTheLeadsOwnNotes) {
  // A held lead note (column 40, frames 0-49, 0 dB), a piece after it, then a rest and the lead
  // again (column 40 from frame `next`). Every column's strength is its level below, frame by frame.
  struct Case {
    const char* what;
    int first, last, column;
    float level_db;
    int next;
    bool dropped;
  };
  const Case cases[] = {
      {"a chord note under the lead, weak, before a rest", 50, 65, 30, -10.0f, 100, true},
      {"the lead's own low note, about as strong", 50, 65, 30, -3.0f, 100, false},
      {"a piece 6 dB under the note's end", 50, 65, 30, -6.0f, 100, true},
      {"a note of 22 frames", 50, 71, 30, -10.0f, 100, false},
      {"a fourth under the lead", 50, 65, 35, -10.0f, 100, false},
      {"a fifth under the lead", 50, 65, 33, -10.0f, 100, true},
      {"the lead's next note soon after", 50, 65, 30, -10.0f, 72, false},
      {"after a rest of its own", 53, 65, 30, -10.0f, 100, false},
      {"the last piece of all", 50, 65, 30, -10.0f, -1, true},
  };
  for (const Case& c : cases) {
    std::vector<DraftNote> pieces{{0, 49, 40}, {c.first, c.last, c.column}};
    if (c.next >= 0) pieces.push_back({c.next, c.next + 40, 40});
    const SpanStrength strength = [&c](const NoteSpan& span) {
      return std::vector<float>(std::size_t(span.last - span.first + 1),
                                span.note + FirstNoteColumn == 40 ? 0.0f : c.level_db);
    };
    const std::size_t before = pieces.size();
    drop_rest_tails(pieces, RestTail{}, strength);
    ASSERT_EQ(pieces.size(), c.dropped ? before - 1 : before) << c.what;
    EXPECT_EQ(pieces[0].last_frame, 49) << c.what;
    if (!c.dropped) {
      EXPECT_EQ(pieces[1].column, c.column) << c.what;
    } else if (c.next >= 0) {
      EXPECT_EQ(pieces[1].first_frame, c.next) << c.what;
    }
  }
}

}  // namespace
}  // namespace sonarod::viewer
