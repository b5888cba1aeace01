/*
 * Range-checks the conversion settings, tells which frames of a drawing mark time, and lays the
 * metre a drawing keeps over the chosen options.
 */
#include "converter/core/options.h"

namespace sonarod::converter {

bool ConversionOptions::valid() const {
  const bool time_base_ok = time_base == 120 || time_base == 240 || time_base == 480 || time_base == 960;
  return time_base_ok && numerator >= 1 && numerator <= 16 && denominator_power >= 0 &&
         denominator_power <= 4 && rhythm_colour >= 1 && rhythm_colour <= 16 && tempo_colour >= 1 &&
         tempo_colour <= 16 && quantize >= 1 && quantize <= 960;
}

bool is_rhythm_line(const Drawing& drawing, const ConversionOptions& options, int frame) {
  // Column 0 of a row holds the line's colour code; without tempo changes, a tempo-coloured line
  // counts only if both colours are equal.
  const std::uint8_t line = drawing.rows[std::size_t(frame)][0];
  return line == options.rhythm_colour || (options.tempo_changes && line == options.tempo_colour);
}

int count_rhythm_lines(const Drawing& drawing, const ConversionOptions& options) {
  int count = 0;
  for (int frame = 0; frame < drawing.frame_count; ++frame) count += is_rhythm_line(drawing, options, frame);
  return count;
}

// Works on its own copy, so the time base, tempo settings and quantize step passed in carry over.
ConversionOptions with_drawing_metre(ConversionOptions options, const common::DrawingMetre& metre) {
  if (!metre.kept()) return options;
  options.metre_mode = true;
  options.numerator = metre.numerator;
  options.denominator_power = metre.denominator_power;
  options.line_unit = metre.line_per_bar ? LineUnit::Bar : LineUnit::Beat;
  options.rhythm_colour = metre.rhythm_colour;
  return options;
}

}  // namespace sonarod::converter
