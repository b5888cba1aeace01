/*
 * Loads a drawing either from a file or from bytes in memory. Both ways run the same steps: the
 * header is decoded and its frame count checked, the rows are copied in one block, and pen cells
 * without a track are emptied. The work happens in a local result that is moved to the caller at
 * the end, so a failed read leaves the caller's drawing as it was.
 */
#include "converter/core/drawing.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/regular_file.h"

namespace sonarod::converter {
namespace {

using common::DrawingFirstRowOffset;
using common::DrawingRow;
using common::DrawingRowBytes;

// Leaves only the cells that have a colour, so that every non-empty pen cell has a track.
void clear_colourless_pen_cells(DrawingRow& row) {
  for (int column = common::FirstPenColumn; column <= common::LastPenColumn; ++column) {
    // A cell holding just the selection flag has no colour either, so it too becomes 0.
    if (track_of_cell(row[column]) == 0) row[column] = 0;
  }
}

// `head` must hold DrawingFirstRowOffset bytes; both callers make sure of that first.
bool accept_header(const std::uint8_t* head, Drawing& drawing) {
  const common::DrawingHeader header = common::decode_drawing_header(head);
  if (header.frame_count < 1 || header.frame_count > common::MaxDrawingFrames) return false;
  drawing.frame_count = header.frame_count;
  drawing.programs = header.programs;
  drawing.metre = header.metre;
  return true;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int track_of_cell(std::uint8_t value) {
  const int colour = common::colour_of_code(value);
  if (!common::is_colour_code(colour)) return 0;
  // Code 3 and code 11 both give track 3, while code 8 stays 8.
  return colour <= 8 ? colour : colour - 8;
}

bool parse_drawing(const std::uint8_t* data, std::size_t size, Drawing& drawing) {
  constexpr std::size_t head_size = DrawingFirstRowOffset;
  if (size < head_size) return false;
  Drawing result;
  if (!accept_header(data, result)) return false;
  const std::size_t row_bytes = std::size_t(result.frame_count) * DrawingRowBytes;
  // The size check above keeps this subtraction from wrapping; bytes after the last row are
  // ignored.
  if (size - head_size < row_bytes) return false;
  result.rows.resize(std::size_t(result.frame_count));
  std::memcpy(result.rows.data(), data + head_size, row_bytes);
  for (DrawingRow& row : result.rows) clear_colourless_pen_cells(row);
  drawing = std::move(result);
  return true;
}

bool read_drawing(const std::string& path, Drawing& drawing) {
  std::unique_ptr<std::FILE, FileCloser> file(platform::open_regular_file(path));
  if (!file) return false;
  std::uint8_t head[DrawingFirstRowOffset];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
  Drawing result;
  if (!accept_header(head, result)) return false;
  // The frame count is checked first, so a corrupt header never asks for a huge buffer.
  result.rows.resize(std::size_t(result.frame_count));
  const std::size_t row_bytes = std::size_t(result.frame_count) * DrawingRowBytes;
  if (std::fread(result.rows.data(), 1, row_bytes, file.get()) != row_bytes) return false;
  for (DrawingRow& row : result.rows) clear_colourless_pen_cells(row);
  drawing = std::move(result);
  return true;
}

}  // namespace sonarod::converter
