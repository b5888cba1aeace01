/*
 * Maps code k to grid[k - 1]; the range check keeps other codes from indexing.
 */
#include "common/palette.h"

namespace sonarod::common {

PaletteColour draw_palette_entry(int code, const std::array<PaletteColour, GridCellCount>& grid) {
  if (code >= 1 && code <= GridCellCount) return grid[code - 1];
  return SelectionPaletteColour;
}

}  // namespace sonarod::common
