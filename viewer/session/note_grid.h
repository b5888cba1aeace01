// The grid of the graph: frames of 20 ms across, 74 note columns (B1..C8) up, and the arithmetic
// between frames, note columns, graph rows, pixels and media positions.
#pragma once

#include <cstdint>

#include "common/drawing_format.h"

namespace sonarod::viewer {

// --- Geometry shared by all structures ---------------------------------------------------------

// Rows of the level matrix and the drawing (frames 0..60000), columns per frame: the drawing file's.
inline constexpr int FrameCapacity = common::MaxDrawingFrames;
inline constexpr int ColumnCount = common::DrawingRowBytes;
inline constexpr int FirstNoteColumn = common::FirstPenColumn;  // B1
inline constexpr int LastNoteColumn = common::LastPenColumn;    // C8
inline constexpr int NoteCount = 74;
inline constexpr int FrameMs = 20;            // one frame is 20 ms, 50 frames per second
inline constexpr float ResetLevel = -100.0f;  // dB; the levels after a reset, and columns 0 and 1
// Drawing code bit of a selected line or mark.
inline constexpr std::uint8_t SelectedFlag = common::SelectionFlag;

// Frame of a media position in ms, and the position in ms of a frame.
constexpr int frame_of_position(int position_ms) {
  return position_ms / FrameMs;
}
constexpr int position_of_frame(int frame) {
  return frame * FrameMs;
}

// MIDI note number of note column c (35 for B1 up to 108 for C8).
using common::midi_note_of_column;
// Octave number of note column c (column 2 is B1, 3 is C2, 36 is A4).
constexpr int octave_of_column(int c) {
  return (c + 21) / 12;
}
// Note name of column c without octave: "C", "C#", ... "B".
const char* note_name_of_column(int c);
// Nominal equal-tempered frequency of column c in Hz: 55 × 2^(c/12); column 36 is 440 Hz.
double nominal_frequency_of_column(int c);
// Graph row (0 at the top) of column c and back: row 0 shows C8, row 73 shows B1.
constexpr int graph_row_of_column(int c) {
  return 75 - c;
}
constexpr int column_of_graph_row(int row) {
  return 75 - row;
}
// Column of a pixel line y of the note area, with rows `row_height_px` pixels high.
constexpr int column_of_pixel_line(int y, int row_height_px) {
  return 75 - y / row_height_px;
}
// Frame of a pixel column x of the graph.
constexpr int frame_of_pixel_column(int x, int first_frame, int frame_pixels) {
  return first_frame + x / frame_pixels;
}
// Colour (1..16, or 0) of a drawing code, without its selection flag.
using common::colour_of_code;

}  // namespace sonarod::viewer
