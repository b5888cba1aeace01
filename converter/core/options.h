// The options of one conversion, as the window or the command line sets them.
#pragma once

#include <cstdint>

#include "converter/core/drawing.h"

namespace sonarod::converter {

// What one gap between two successive rhythm lines stands for.
enum class LineUnit { Beat, Bar };

struct ConversionOptions {
  int time_base = 480;  // ticks per quarter note: 120, 240, 480 or 960
  // false: free-time mode, the drawing runs at a fixed 120 quarter notes a minute and the metre is
  // ignored; true: metre mode, the vertical lines of the rhythm colour give the beats or bars.
  bool metre_mode = false;
  int numerator = 4;          // 1..16
  int denominator_power = 2;  // 0..4: the denominator is 1, 2, 4, 8 or 16
  LineUnit line_unit = LineUnit::Bar;
  std::uint8_t rhythm_colour = 1;  // colour code 1..16
  bool tempo_changes = false;      // lines of the tempo colour start a new tempo
  std::uint8_t tempo_colour = 1;   // colour code 1..16
  int quantize = 1;                // ticks, 1..960; 1 leaves the ticks as they are

  int denominator() const { return 1 << denominator_power; }
  // Ticks of one beat and of one bar; exact for every allowed value.
  int beat_ticks() const { return 4 * time_base / denominator(); }
  int bar_ticks() const { return 4 * time_base * numerator / denominator(); }
  // Ticks that one gap between two rhythm lines becomes.
  int interval_ticks() const { return line_unit == LineUnit::Bar ? beat_ticks() * numerator : beat_ticks(); }

  // True when every value lies in its allowed range.
  bool valid() const;
  friend bool operator==(const ConversionOptions&, const ConversionOptions&) = default;
};

// `options` with the metre a drawing keeps for its lines (metre mode, the signature, one line a
// beat or a bar, the rhythm colour); as they are when it keeps none.
ConversionOptions with_drawing_metre(ConversionOptions options, const common::DrawingMetre& metre);

// True when the vertical line of `frame` marks a beat or bar: it holds the rhythm colour, or, with
// tempo changes on, the tempo colour. The line cell is compared exactly as stored.
bool is_rhythm_line(const Drawing& drawing, const ConversionOptions& options, int frame);

// How many frames of the drawing are rhythm lines.
int count_rhythm_lines(const Drawing& drawing, const ConversionOptions& options);

}  // namespace sonarod::converter
