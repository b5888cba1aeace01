/*
 * Holds the drawing switches and palette that rendering reads, filled before main runs.
 */
#include "viewer/display/draw_tool_state.h"

namespace sonarod::viewer {

DrawToolSwitches DrawTool;
DrawPaletteTables DrawPalette;

namespace {

// Static initialisers in other source files may run earlier and still see zeros.
const bool palette_built_at_start = [] {
  build_draw_palette();
  return true;
}();

}  // namespace

void build_draw_palette() {
  for (int code = 0; code < 64; ++code) {
    const common::PaletteColour colour = common::draw_palette_entry(code);
    DrawPalette.red[code] = colour.red;
    DrawPalette.green[code] = colour.green;
    DrawPalette.blue[code] = colour.blue;
  }
}

}  // namespace sonarod::viewer
