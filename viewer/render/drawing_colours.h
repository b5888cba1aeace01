// The colours by which the graph paints every raw drawing code: codes 1..16 the colours of the
// drawing tool's colour grid, every other entry (selected codes included) the selection colour.
#pragma once

#include <cstdint>

#include "common/palette.h"
#include "viewer/render/bitmap24.h"

namespace sonarod::viewer {

// Colours indexed by the raw drawing code (selection flag included).
struct DrawPaletteTables {
  std::uint8_t red[64];
  std::uint8_t green[64];
  std::uint8_t blue[64];

  Rgb colour(std::uint8_t code) const {
    const int i = code & 63;
    return {red[i], green[i], blue[i]};
  }
};

// The table for the sixteen default grid colours and the selection colour (red 127, green 127,
// blue 255), made on first use and never changed.
const DrawPaletteTables& drawing_palette();

// The selection colour (the drawing palette's own, as a picture colour).
inline constexpr Rgb SelectionColour{common::SelectionPaletteColour.red, common::SelectionPaletteColour.green,
                                     common::SelectionPaletteColour.blue};

}  // namespace sonarod::viewer
