// The colours of the drawing: the sixteen cells of the tool window's colour grid and the entries of
// the 64-entry palette by which the graph colours every raw DrawLayer code.
//
// Colour code k (1..16) is grid cell k − 1. The grid shows the sixteen colours of the default
// palette, eight in its top row and eight in its bottom row. Every entry of the table that is not a
// colour code (0 and 17..63, so every selected code 33..48 too) holds the selection colour.
#pragma once

#include <array>
#include <cstdint>

namespace sonarod::viewer {

struct PaletteColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

inline constexpr int GridCellCount = 16;
// The start cell of the colour grid (white, code 16).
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

// The code that drawing in grid cell `cell` (0..15) writes into the layer.
constexpr std::uint8_t colour_code_of_grid_cell(int cell) {
  return static_cast<std::uint8_t>(cell + 1);
}

// The entry of the palette of drawn colours for raw cell value `code` (0..63, the selection flag
// included), when the grid shows `grid` in its cells 0..15: codes 1..16 the colour of their cell,
// every other value the selection colour. The tool window fills the graph's DrawPalette with it.
PaletteColour draw_palette_entry(int code,
                                 const std::array<PaletteColour, GridCellCount>& grid = DefaultGridColours);

}  // namespace sonarod::viewer
