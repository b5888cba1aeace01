// The pointer read-out: the tooltip text that names the note row under the mouse pointer.
#pragma once

#include <optional>
#include <string>

namespace sonarod::viewer {

// For a pointer at height y (client coordinates) over the graph with rows `row_height_px` pixels high:
// the note name and octave ("A4"), then on request a line with the nominal frequency ("440Hz")
// and a line with the MIDI note number in decimal and hexadecimal ("69 (45h)"); lines are separated
// by "\n". No value below the note rows (the legend and the controls) or above the graph.
std::optional<std::string> pointer_note_text(int y, int row_height_px, bool show_frequency,
                                             bool show_note_number);

}  // namespace sonarod::viewer
