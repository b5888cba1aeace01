// What graph rendering and playback read of the drawing-tool window: its two show switches, its
// pen-MIDI switch and the palette of drawn codes. The drawing-tool window owns and changes them;
// until it exists they keep the values the window starts with (every switch down, the sixteen
// grid colours).
#pragma once

#include <cstdint>

#include "viewer/display/bitmap24.h"

namespace sonaro {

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

inline constexpr Rgb SelectionColour{127, 127, 255};

// Fills DrawPalette with the selection colour and the sixteen default grid colours.
void build_draw_palette();

}  // namespace sonaro
