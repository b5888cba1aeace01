/*
 * Builds the colour tables in two passes, so that entries without a grid cell keep the selection
 * colour.
 */
#include "viewer/drawing/draw_palette.h"

namespace sonaro {

DrawPaletteTables make_draw_palette(const std::array<PaletteColour, GridCellCount>& grid) {
  DrawPaletteTables tables;
  tables.red.fill(SelectionPaletteColour.red);
  tables.green.fill(SelectionPaletteColour.green);
  tables.blue.fill(SelectionPaletteColour.blue);
  for (int cell = 0; cell < GridCellCount; ++cell) {
    // Cell 9, red in the default grid, fills entry 10.
    const int code = colour_code_of_grid_cell(cell);
    tables.red[code] = grid[cell].red;
    tables.green[code] = grid[cell].green;
    tables.blue[code] = grid[cell].blue;
  }
  return tables;
}

}  // namespace sonaro
