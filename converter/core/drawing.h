// The drawing file as the converter reads it.
//
// Layout (little-endian, no signature): frame count n (int32), eleven reserved zero words, the
// programs of channels 1..8 (one byte each), their stored velocities (one byte each, not used here),
// then n rows of 76 cells: byte 0 the vertical line at that frame (0 or a colour code 1..16),
// byte 1 reserved, bytes 2..75 the pen cells of MIDI notes 35..108 (0 or a colour code, bit 0x20
// the selection flag of the viewer). The file is 64 + 76 × n bytes long.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sonarod::converter {

inline constexpr int HeaderBytes = 48;
inline constexpr int InstrumentBytes = 16;
inline constexpr int RowBytes = 76;
inline constexpr int FirstPenColumn = 2;
inline constexpr int LastPenColumn = 75;
// Pen column c sounds MIDI note c + 33 (column 2 is note 35, column 75 is note 108).
inline constexpr int NoteOfColumn = 33;
// The drawing holds at most this many frame rows; the viewer itself writes fewer than 58000.
inline constexpr int MaxFrames = 60001;
inline constexpr std::uint8_t SelectionFlag = 0x20;

using Row = std::array<std::uint8_t, RowBytes>;
static_assert(sizeof(Row) == RowBytes, "rows are read from the file as one block");

struct Drawing {
  std::int32_t frame_count = 0;            // n, frames 0..n − 1
  std::array<std::uint8_t, 8> programs{};  // program of tracks 1..8, as stored
  std::vector<Row> rows;                   // n rows
};

// Reads the drawing file at `path`. False when it cannot be opened, is shorter than its header and
// instrument block or than the n rows it announces, or announces a frame count outside 1..60001.
// Pen cells whose colour (the byte without the selection flag) is not 1..16 are read as empty,
// since they belong to no track; every other byte is kept as stored.
bool read_drawing(const std::string& path, Drawing& drawing);

// The same from bytes already in memory (the whole file content).
bool parse_drawing(const std::uint8_t* data, std::size_t size, Drawing& drawing);

// The track (1..8) of a pen cell value: colour codes k and k + 8 share track k; the selection flag
// is ignored. 0 for an empty or colourless cell.
int track_of_cell(std::uint8_t value);

}  // namespace sonarod::converter
