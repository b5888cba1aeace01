/*
 * Decides which colour a level gets and paints the legend for it. The two slider settings become
 * an offset and a scale that turn a level into an index, and the tables turn that index into a
 * colour for each pitch class. Outside the grouping mode the legend bar reads the table of class
 * 0, so the tables must be built with the same grouping setting before it is drawn.
 */
#include "viewer/render/color_scale.h"

#include <cmath>

namespace sonarod::viewer {

namespace {

// Clamped before the cast, since converting a double outside the byte's range is undefined.
std::uint8_t to_byte(double value) {
  const double rounded = std::nearbyint(value);
  return static_cast<std::uint8_t>(rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded));
}

// Climbs from 0 at entry 0 to about 202.5 at 139, holds 203, then falls in a straight line to
// about 3 at 255.
double standard_blue(int i) {
  if (i < 140) return 256.0 - (i - 256.0) * (i - 256.0) / 256.0;
  if (i < 190) return 203.0;
  if (i < 256) return 203.0 - (i - 190.0) * 203.0 / 66.0;
  return 0.0;
}

// The parabola is 0 at entry 128 and about 228 at 299, where it meets the flat part; the last
// entry ends near 49.
double standard_green(int i) {
  if (i < 128) return 0.0;
  if (i < 300) return 256.0 - (i - 384.0) * (i - 384.0) / 256.0;
  if (i < 370) return 228.0;
  return 228.0 - (i - 370.0) * 180.0 / 142.0;
}

// The curve is 0 at entry 256 and about 189 at 383; the straight part goes on from 190 to about
// 215.
double standard_red(int i) {
  if (i < 256) return 0.0;
  if (i < 384) return 253.33333333333334 - 0.0038655598958333335 * (i - 512.0) * (i - 512.0);
  return 190.0 + (i - 384.0) * 25.0 / 128.0;
}

// A tick's gap in the legend bar, or nothing when the tick falls outside the scale.
void draw_tick_gaps(Bitmap24& graph, const MappingParameters& m, int step_db, int first_line, int last_line) {
  // The same left edge as the bar in draw_legend; the two must change together.
  const int bar_left = graph.width() - 530;
  for (int v = -80; v <= 0; v += step_db) {
    // Rounded as in level_index but not clamped, so that ticks off the scale are dropped instead
    // of piling up at its ends. With offset 30 and contrast 0, −10 dB lands on 341 and 0 dB on
    // 512, just past the last entry.
    const long index = std::lrint((static_cast<double>(v) + m.offset) * static_cast<double>(m.scale));
    if (index < 0 || index > ColorEntries - 1) continue;
    for (int y = first_line; y <= last_line; ++y) {
      const int x = bar_left + static_cast<int>(index);
      if (graph.contains(x, y)) graph.set_pixel(x, y, Rgb{});
    }
  }
}

}  // namespace

MappingParameters mapping_parameters(int sensitivity, int colour_adjustment) {
  MappingParameters m;
  m.offset = static_cast<float>(15.0 + 0.3 * sensitivity);
  m.contrast = static_cast<float>(0.005 * colour_adjustment);
  // The scale runs out at −contrast × offset dB: with contrast 0.5 and offset 30, levels from
  // about −15 dB up get the last colour. Positions 0..100 keep the divisor above 0.
  m.scale = static_cast<float>(512.0 / ((1.0 - m.contrast) * m.offset));
  return m;
}

bool usable_color_bitmap(const Bitmap24& picture) {
  return picture.width() >= MinColorBitmapWidth && picture.height() >= 1;
}

void build_color_tables(ColorTables& tables, bool grouping, const Bitmap24& color_bitmap) {
  if (grouping && usable_color_bitmap(color_bitmap)) {
    for (int p = 0; p < PitchClasses; ++p) {
      const Rgb v = color_bitmap.pixel(ClassColourSpacing * p, 0);
      for (int i = 0; i < ColorEntries; ++i) {
        // Dividing by 512 leaves the last entry just short of the class colour: 255 ends at 254.
        tables.red[p][i] = static_cast<std::uint8_t>(i * v.red / ColorEntries);
        tables.green[p][i] = static_cast<std::uint8_t>(i * v.green / ColorEntries);
        tables.blue[p][i] = static_cast<std::uint8_t>(i * v.blue / ColorEntries);
      }
    }
    return;
  }
  // Also reached in grouping mode when the colour picture is too small.
  for (int i = 0; i < ColorEntries; ++i) {
    tables.red[0][i] = to_byte(standard_red(i));
    tables.green[0][i] = to_byte(standard_green(i));
    tables.blue[0][i] = to_byte(standard_blue(i));
  }
  // Each class gets a copy, so callers can index by pitch class in both modes.
  for (int p = 1; p < PitchClasses; ++p) {
    for (int i = 0; i < ColorEntries; ++i) {
      tables.red[p][i] = tables.red[0][i];
      tables.green[p][i] = tables.green[0][i];
      tables.blue[p][i] = tables.blue[0][i];
    }
  }
}

void draw_legend(Bitmap24& graph, const ColorTables& tables, const MappingParameters& m, bool grouping,
                 const Bitmap24& color_bitmap) {
  const int w = graph.width();
  const int h = graph.height();
  if (grouping) {
    graph.draw(color_bitmap, w - 520, h - 22);
    return;
  }
  const int bar_left = w - 530;
  for (int y = h - 22; y <= h - 7; ++y) {
    // set_pixel does not check its range, so a small graph is clipped here.
    if (y < 0) continue;
    for (int i = 0; i < ColorEntries; ++i) {
      const int x = bar_left + i;
      if (x >= 0 && x < w) graph.set_pixel(x, y, tables.colour(0, i));
    }
  }
  // The ticks blacken pixels of the bar, so they must follow it.
  draw_tick_gaps(graph, m, 10, h - 22, h - 20);
  draw_tick_gaps(graph, m, 5, h - 9, h - 7);
}

}  // namespace sonarod::viewer
