/*
 * Checks the text shown for a pointer height in the graph: the note name, then the frequency and
 * the note number if they are switched on.
 */
#include "viewer/render/pointer_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace sonarod::viewer {
namespace {

// The row is y divided by the row height, and the number is 108 less the row: y = 315 at height 8
// is row 39, note 69. Frequencies are rounded to whole hertz.
TEST(PointerText, NamesTheRowUnderThePointer) {
  const struct {
    int y, row_height_px;
    bool frequency, number;
    const char* text;
  } cases[] = {
      {0, 8, true, true, "C8\n4186Hz\n108 (6Ch)"},
      {39 * 8 + 3, 8, true, true, "A4\n440Hz\n69 (45h)"},
      {48 * 8, 8, true, true, "C4\n262Hz\n60 (3Ch)"},
      {73 * 8 + 7, 8, true, true, "B1\n62Hz\n35 (23h)"},
      {39 * 8, 8, false, false, "A4"},
      {39 * 8, 8, false, true, "A4\n69 (45h)"},
      {39 * 8, 8, true, false, "A4\n440Hz"},
      {7, 8, false, false, "C8"},  // a separator line belongs to the row above it
      {100, 8, false, false, "C7"},
      {100, 4, false, false, "B5"},  // the same height names another note with other rows
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pointer_note_text(c.y, c.row_height_px, c.frequency, c.number), c.text)
        << c.y << "/" << c.row_height_px;
  }
}

TEST(PointerText, NothingOutsideTheNoteRows) {
  // 592 is the first line below the 74 rows.
  EXPECT_FALSE(pointer_note_text(74 * 8, 8, true, true));
  EXPECT_FALSE(pointer_note_text(74 * 8 + 20, 8, false, false));
  // Integer division turns -1 / 8 into 0, so a negative height needs its own check or it would
  // name C8.
  EXPECT_FALSE(pointer_note_text(-1, 8, false, false));
}

}  // namespace
}  // namespace sonarod::viewer
