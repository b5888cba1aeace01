#include "common/palette.h"

#include <gtest/gtest.h>

namespace sonarod::common {
namespace {

TEST(DrawPalette, GridColoursInTheirCellsAndTheSelectionColourElsewhere) {
  struct Entry {
    int code;
    PaletteColour colour;
  };
  // Code, colour: black, maroon, green, olive, navy, purple, teal, silver; grey, red, lime,
  // yellow, blue, fuchsia, aqua, white.
  const Entry entries[] = {
      {1, {0, 0, 0}},       {2, {128, 0, 0}},    {3, {0, 128, 0}},    {4, {128, 128, 0}},
      {5, {0, 0, 128}},     {6, {128, 0, 128}},  {7, {0, 128, 128}},  {8, {192, 192, 192}},
      {9, {128, 128, 128}}, {10, {255, 0, 0}},   {11, {0, 255, 0}},   {12, {255, 255, 0}},
      {13, {0, 0, 255}},    {14, {255, 0, 255}}, {15, {0, 255, 255}}, {16, {255, 255, 255}},
  };
  for (const Entry& e : entries) EXPECT_EQ(draw_palette_entry(e.code), e.colour) << e.code;
  for (const int code : {0, 17, 31, 32, 33, 37, 48, 63}) {
    EXPECT_EQ(draw_palette_entry(code), (PaletteColour{127, 127, 255})) << code;
  }
  EXPECT_EQ(colour_code_of_grid_cell(StartGridCell), 16);  // white at start
}

}  // namespace
}  // namespace sonarod::common
