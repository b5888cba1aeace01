// The sixteen colours of the drawing and the palette by which the viewer's graph colours every raw
// cell code.
//
// Colour code k (1..16) is colour-grid cell k − 1. Both programs' colour grids show the sixteen
// colours of the default palette, eight in the top row and eight in the bottom row. Every entry of
// the code palette that is not a colour code (0 and 17..63, so every selected code 33..48 too)
// holds the selection colour.
#pragma once

#include <array>
#include <cstdint>

namespace sonarod::common {

struct PaletteColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

inline constexpr int GridCellCount = 16;
inline constexpr int GridColumns = 8;
inline constexpr int GridRows = 2;
// The last cell, white (code 16): the viewer's drawing tool starts on it.
inline constexpr int StartGridCell = 15;
// Every selected cell shows in this colour, whatever its own.
inline constexpr PaletteColour SelectionPaletteColour{127, 127, 255};

// Grid cell 0..15 in order: black, maroon, green, olive, navy, purple, teal, silver (top row);
// grey, red, lime, yellow, blue, fuchsia, aqua, white (bottom row).
inline constexpr std::array<PaletteColour, GridCellCount> DefaultGridColours{{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// The code that grid cell `cell` (0..15) stands for.
constexpr std::uint8_t colour_code_of_grid_cell(int cell) {
  return static_cast<std::uint8_t>(cell + 1);
}

// The entry of the palette of drawn colours for raw cell value `code` (0..63, the selection flag
// included), when the grid shows `grid` in its cells 0..15: codes 1..16 the colour of their cell,
// every other value the selection colour. The viewer's drawing tool fills the graph's palette with it.
PaletteColour draw_palette_entry(int code,
                                 const std::array<PaletteColour, GridCellCount>& grid = DefaultGridColours);

}  // namespace sonarod::common
