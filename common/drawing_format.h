// The drawing file (.sdw): the user's beat lines and note marks, one row of cells for every 20 ms
// frame of the recording it belongs to. The viewer writes and reads it, the converter reads it;
// each program keeps its own rules for what it accepts, on this one layout.
//
// Layout, little-endian, no signature:
//   offset 0   frame count n (int32), the frame count of the recording
//   offset 4   the metre the rhythm lines were drawn for, four bytes: the signature's numerator
//              (1..16), the power of two of its denominator (0..4), what one gap between rhythm
//              lines stands for (0 a beat, 1 a bar), the rhythm colour (1..16); all zero when the
//              drawing keeps no metre (a file of an older program), and read as none when a byte
//              is out of its range
//   offset 8   ten reserved 32-bit words, written as zero, never read
//   offset 48  programs of MIDI channels 1..8, one byte each
//   offset 56  velocities of channels 1..8, one byte each, stored as 127 − velocity
//   offset 64  n rows of 76 cells
// so a file is exactly 64 + 76 × n bytes long.
//
// A row: cell 0 the vertical line at that frame, cell 1 reserved (0), cells 2..75 the pen marks of
// MIDI notes 35 (B1) to 108 (C8). A cell is 0 for nothing, otherwise a colour code 1..16 (the colour
// grid's cell + 1); while the viewer has the line or mark selected it also carries the selection
// flag 0x20, which the viewer never writes into a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sonarod::common {

inline constexpr int DrawingHeaderBytes = 48;      // the frame count and the reserved words
inline constexpr int DrawingInstrumentBytes = 16;  // programs and stored velocities of channels 1..8
inline constexpr int DrawingFirstRowOffset = DrawingHeaderBytes + DrawingInstrumentBytes;
inline constexpr int DrawingRowBytes = 76;  // one byte a cell
inline constexpr int LineColumn = 0;
inline constexpr int ReservedColumn = 1;
inline constexpr int FirstPenColumn = 2;  // B1, MIDI note 35
inline constexpr int LastPenColumn = 75;  // C8, MIDI note 108
// A drawing holds at most this many frame rows (frames 0..60000); the viewer itself refuses
// recordings of 58000 frames or more.
inline constexpr int MaxDrawingFrames = 60001;
inline constexpr std::uint8_t SelectionFlag = 0x20;
inline constexpr int PenChannelCount = 8;  // channels 1..8 of the instrument block

using DrawingRow = std::array<std::uint8_t, DrawingRowBytes>;
static_assert(sizeof(DrawingRow) == DrawingRowBytes, "rows are read from the file as one block");

// MIDI note number of column c (35 for column 2 up to 108 for column 75).
constexpr int midi_note_of_column(int c) {
  return c + 33;
}

// Colour of a cell code without its selection flag: 1..16 for a colour, 0 for nothing, anything
// else for a value no program writes.
constexpr std::uint8_t colour_of_code(std::uint8_t code) {
  return static_cast<std::uint8_t>(code & ~SelectionFlag);
}

// True for the colour codes 1..16.
constexpr bool is_colour_code(int colour) {
  return colour >= 1 && colour <= 16;
}

// Length in bytes of a drawing file of `frames` rows.
constexpr std::size_t drawing_file_size(int frames) {
  return std::size_t(DrawingFirstRowOffset) + std::size_t(frames) * DrawingRowBytes;
}

// The metre a drawing's rhythm lines were drawn for, which a conversion takes as its start
// choice: the signature, one line a beat or a bar, the colour of the lines. numerator 0: none kept.
struct DrawingMetre {
  std::uint8_t numerator = 0;          // 1..16, or 0 for none
  std::uint8_t denominator_power = 2;  // 0..4: the denominator is 1, 2, 4, 8 or 16
  bool line_per_bar = false;           // false: one line a beat
  std::uint8_t rhythm_colour = 1;      // 1..16
  bool kept() const { return numerator != 0; }
  friend bool operator==(const DrawingMetre&, const DrawingMetre&) = default;
};

// The header and instrument block, the first DrawingFirstRowOffset bytes of a file.
struct DrawingHeader {
  std::int32_t frame_count = 0;
  DrawingMetre metre;
  std::array<std::uint8_t, PenChannelCount> programs{};           // channels 1..8, as stored
  std::array<std::uint8_t, PenChannelCount> stored_velocities{};  // channels 1..8: 127 − velocity
};

// The byte a velocity is stored as: 127 − velocity, taken modulo 256.
constexpr std::uint8_t stored_velocity(int velocity) {
  return static_cast<std::uint8_t>((127 - velocity) & 0xFF);
}

// Reads the header from the first DrawingFirstRowOffset bytes at `bytes`.
DrawingHeader decode_drawing_header(const std::uint8_t* bytes);

// Writes `header` as the first DrawingFirstRowOffset bytes at `bytes`, the reserved words zero.
void encode_drawing_header(const DrawingHeader& header, std::uint8_t* bytes);

}  // namespace sonarod::common
