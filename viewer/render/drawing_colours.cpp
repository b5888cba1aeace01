/*
 * Builds the 64 drawing colours on the first call and returns the same table from then on.
 */
#include "viewer/render/drawing_colours.h"

namespace sonarod::viewer {

const DrawPaletteTables& drawing_palette() {
  static const DrawPaletteTables tables = [] {
    DrawPaletteTables made{};
    // Lookups mask the code with 63, so all 64 entries must be filled.
    for (int code = 0; code < 64; ++code) {
      const common::PaletteColour colour = common::draw_palette_entry(code);
      made.red[code] = colour.red;
      made.green[code] = colour.green;
      made.blue[code] = colour.blue;
    }
    return made;
  }();
  return tables;
}

}  // namespace sonarod::viewer
