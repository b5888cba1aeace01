#include "converter/core/drawing.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace sonarod::converter {
namespace {

std::int32_t little_endian_int32(const std::uint8_t* bytes) {
  const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                              std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(value);
}

// Leaves only the cells that have a colour, so that every non-empty pen cell has a track.
void clear_colourless_pen_cells(Row& row) {
  for (int column = FirstPenColumn; column <= LastPenColumn; ++column) {
    if (track_of_cell(row[column]) == 0) row[column] = 0;
  }
}

bool accept_header(const std::uint8_t* head, Drawing& drawing) {
  const std::int32_t frames = little_endian_int32(head);
  if (frames < 1 || frames > MaxFrames) return false;
  drawing.frame_count = frames;
  std::memcpy(drawing.programs.data(), head + HeaderBytes, drawing.programs.size());
  return true;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int track_of_cell(std::uint8_t value) {
  const int colour = value & ~SelectionFlag & 0xFF;
  if (colour < 1 || colour > 16) return 0;
  return colour <= 8 ? colour : colour - 8;
}

bool parse_drawing(const std::uint8_t* data, std::size_t size, Drawing& drawing) {
  constexpr std::size_t head_size = HeaderBytes + InstrumentBytes;
  if (size < head_size) return false;
  Drawing result;
  if (!accept_header(data, result)) return false;
  const std::size_t row_bytes = std::size_t(result.frame_count) * RowBytes;
  if (size - head_size < row_bytes) return false;
  result.rows.resize(std::size_t(result.frame_count));
  std::memcpy(result.rows.data(), data + head_size, row_bytes);
  for (Row& row : result.rows) clear_colourless_pen_cells(row);
  drawing = std::move(result);
  return true;
}

bool read_drawing(const std::string& path, Drawing& drawing) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  std::uint8_t head[HeaderBytes + InstrumentBytes];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
  Drawing result;
  if (!accept_header(head, result)) return false;
  // The frame count is checked first, so a corrupt header never asks for a huge buffer.
  result.rows.resize(std::size_t(result.frame_count));
  const std::size_t row_bytes = std::size_t(result.frame_count) * RowBytes;
  if (std::fread(result.rows.data(), 1, row_bytes, file.get()) != row_bytes) return false;
  for (Row& row : result.rows) clear_colourless_pen_cells(row);
  drawing = std::move(result);
  return true;
}

}  // namespace sonarod::converter
