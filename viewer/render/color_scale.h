// The mapping of levels (dB) to colours: the colour tables, the two slider settings that shape the
// mapping (sensitivity and colour adjustment), the per-pitch-class colours of the grouping colour
// mode, and the colour legend under the note rows.
#pragma once

#include <cmath>
#include <cstdint>

#include "viewer/render/bitmap24.h"

namespace sonarod::viewer {

inline constexpr int ColorEntries = 512;  // entry 0 is the lowest level, 511 the highest
inline constexpr int PitchClasses = 12;   // 0 = C ... 11 = B

// Three planes (red, green, blue) of 12 pitch classes × 512 entries.
struct ColorTables {
  std::uint8_t red[PitchClasses][ColorEntries];
  std::uint8_t green[PitchClasses][ColorEntries];
  std::uint8_t blue[PitchClasses][ColorEntries];

  Rgb colour(int pitch_class, int index) const {
    return {red[pitch_class][index], green[pitch_class][index], blue[pitch_class][index]};
  }
};

// The fixed greys of the display.
inline constexpr Rgb PlayLineGrey = grey(160);  // play line and the two border lines
inline constexpr Rgb SeparatorGrey = grey(61);  // under every note row that is not a C
inline constexpr Rgb OctaveGrey = grey(112);    // under every C row
inline constexpr Rgb WhiteKeyGrey = grey(240);  // white keys of the note scale strips
inline constexpr Rgb BlackKeyGrey = grey(160);  // black keys of the note scale strips

// Where the colour picture keeps the class colours: pixel (42 × p, 0) is pitch class p.
inline constexpr int ClassColourSpacing = 42;
// The smallest colour picture that holds all twelve class colours.
inline constexpr int MinColorBitmapWidth = ClassColourSpacing * 11 + 1;  // 463

// The mapping, recomputed from the two track bars at every redraw.
struct MappingParameters {
  float offset = 0;    // O: the dB range that is coloured, 15..45
  float contrast = 0;  // C: 0..0.5
  float scale = 0;     // K = 512 / ((1 − C) × O)
};

// From the positions (0..100) of the sensitivity and colour adjustment track bars.
MappingParameters mapping_parameters(int sensitivity, int colour_adjustment);

// Table entry of level `level` (dB): round((L + O) × K), ties to even, clamped to 0..511.
inline int level_index(float level, const MappingParameters& m) {
  const double value = (static_cast<double>(level) + m.offset) * static_cast<double>(m.scale);
  if (!(value >= 0.0)) return 0;  // below the scale, or not a number
  if (value >= ColorEntries - 1) return ColorEntries - 1;
  return static_cast<int>(std::lrint(value));
}

// Fills `tables`: the standard scale (black, blue, green, yellow, orange-red) for every
// class, or, with `grouping` and a usable `color_bitmap`, a ramp from black to each class colour.
void build_color_tables(ColorTables& tables, bool grouping, const Bitmap24& color_bitmap);

// True when `picture` is large enough to serve as the colour picture.
bool usable_color_bitmap(const Bitmap24& picture);

// Paints the legend into the bottom 22 lines of `graph` (already cleared to black): in grouping
// mode the colour picture at (W − 520, H − 22); otherwise the 512-pixel scale bar from x = W − 530
// with black gaps at the 10 dB ticks (top band) and the 5 dB ticks (bottom band).
void draw_legend(Bitmap24& graph, const ColorTables& tables, const MappingParameters& m, bool grouping,
                 const Bitmap24& color_bitmap);

}  // namespace sonarod::viewer
