// What graph rendering and playback read of the drawing-tool window: its show switches, its pen-MIDI
// switch and the palette of drawn codes. The drawing-tool window (TForm2) owns the buttons and keeps
// these copies in step with them; until it exists they keep the values the window starts with (all
// three switches down, the sixteen grid colours).
#pragma once

#include <cstdint>

#include "common/palette.h"

#include "viewer/display/bitmap24.h"

namespace sonarod::viewer {

struct DrawToolSwitches {
  bool PenShowSwitch = true;   // down: pen marks are shown
  bool LineShowSwitch = true;  // down: coloured vertical lines are shown
  bool PenMidiSwitch = true;   // down: drawn pen marks sound during playback
};
extern DrawToolSwitches DrawTool;

// Colours indexed by the raw DrawLayer code (selection flag included): codes 1..16 the colours of
// the colour grid, every other entry the selection colour (red 127, green 127, blue 255).
struct DrawPaletteTables {
  std::uint8_t red[64];
  std::uint8_t green[64];
  std::uint8_t blue[64];

  Rgb colour(std::uint8_t code) const {
    const int i = code & 63;
    return {red[i], green[i], blue[i]};
  }
};
extern DrawPaletteTables DrawPalette;

// The selection colour (the drawing palette's own, as a picture colour).
inline constexpr Rgb SelectionColour{common::SelectionPaletteColour.red, common::SelectionPaletteColour.green,
                                     common::SelectionPaletteColour.blue};

// Fills DrawPalette with the selection colour and the sixteen default grid colours.
void build_draw_palette();

}  // namespace sonarod::viewer
