#include "viewer/display/draw_tool_state.h"

namespace sonaro {

DrawToolSwitches DrawTool;
DrawPaletteTables DrawPalette;

namespace {

// The sixteen colours of the colour grid, cell 0 to 15 (code 1 to 16).
constexpr Rgb GridColours[16] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

const bool palette_built_at_start = [] {
  build_draw_palette();
  return true;
}();

}  // namespace

void build_draw_palette() {
  for (int i = 0; i < 64; ++i) {
    DrawPalette.red[i] = SelectionColour.red;
    DrawPalette.green[i] = SelectionColour.green;
    DrawPalette.blue[i] = SelectionColour.blue;
  }
  for (int cell = 0; cell < 16; ++cell) {
    DrawPalette.red[cell + 1] = GridColours[cell].red;
    DrawPalette.green[cell + 1] = GridColours[cell].green;
    DrawPalette.blue[cell + 1] = GridColours[cell].blue;
  }
}

}  // namespace sonaro
