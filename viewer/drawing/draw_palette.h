// The colours of the drawing: the sixteen cells of the tool window's colour grid and the table of
// 64 entries by which the graph colours every raw DrawLayer code.
//
// Colour code k (1..16) is grid cell k − 1. The grid shows the sixteen colours of the default
// palette, eight in its top row and eight in its bottom row. Every entry of the table that is not a
// colour code (0 and 17..63, so every selected code 33..48 too) holds the selection colour.
#pragma once

#include <array>
#include <cstdint>

namespace sonaro {

struct PaletteColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

inline constexpr int GridCellCount = 16;
inline constexpr int DrawPaletteSize = 64;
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

// The three tables of the graph's drawn colours, indexed by the raw cell value.
struct DrawPaletteTables {
  std::array<std::uint8_t, DrawPaletteSize> red{};
  std::array<std::uint8_t, DrawPaletteSize> green{};
  std::array<std::uint8_t, DrawPaletteSize> blue{};

  // The colour of raw value `code`; values beyond the table count by their low six bits.
  PaletteColour colour(std::uint8_t code) const {
    const int i = code & (DrawPaletteSize - 1);
    return {red[i], green[i], blue[i]};
  }
};

// Builds the tables from the colours that the grid shows in its cells 0..15: every entry the
// selection colour, then entry cell + 1 the colour of each cell.
DrawPaletteTables make_draw_palette(
    const std::array<PaletteColour, GridCellCount>& grid = DefaultGridColours);

}  // namespace sonaro
