/*
 * Turns a pointer height into the tooltip text by finding the note column of the row under it and
 * appending the lines asked for.
 */
#include "viewer/render/pointer_text.h"

#include <cmath>
#include <cstdio>

#include "viewer/session/session.h"

namespace sonarod::viewer {

std::optional<std::string> pointer_note_text(int y, int row_height_px, bool show_frequency,
                                             bool show_note_number) {
  // These bounds keep the column within 2..75: with rows 10 pixels high, y = 739 gives 75 − 73 = 2
  // (B1), while y = 740 gives no text.
  if (row_height_px <= 0 || y < 0 || y >= NoteCount * row_height_px) return std::nullopt;
  const int c = column_of_pixel_line(y, row_height_px);
  std::string text = note_name_of_column(c);
  text += std::to_string(octave_of_column(c));
  if (show_frequency) {
    text += '\n';
    text += std::to_string(std::lrint(nominal_frequency_of_column(c)));
    text += "Hz";
  }
  if (show_note_number) {
    char number[32];
    std::snprintf(number, sizeof number, "%d (%02Xh)", midi_note_of_column(c), midi_note_of_column(c));
    text += "\n";
    text += number;
  }
  return text;
}

}  // namespace sonarod::viewer
