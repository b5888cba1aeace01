// The drawing file as the converter reads it (the layout is in common/drawing_format.h).
//
// The converter takes the frame count, the programs of tracks 1..8 and the rows; the stored
// velocities are not used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/drawing_format.h"

namespace sonarod::converter {

struct Drawing {
  std::int32_t frame_count = 0;            // n, frames 0..n − 1
  std::array<std::uint8_t, 8> programs{};  // program of tracks 1..8, as stored
  common::DrawingMetre metre;              // the metre its lines were drawn for, when kept
  std::vector<common::DrawingRow> rows;    // n rows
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
