// Pure tick and tempo arithmetic of the conversion: no state, no dependencies.
//
// Every real quotient is rounded to the nearest integer, a value exactly halfway to the even one.
// The quotients are formed from exact 64-bit integers, so long drawings neither overflow nor lose a
// tick to floating-point error.
#pragma once

#include <cstdint>

namespace sonarod::converter {

// numerator / denominator rounded to nearest, ties to even; denominator > 0, numerator ≥ 0.
constexpr std::int64_t divide_rounded(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  const std::int64_t twice_remainder = 2 * (numerator % denominator);
  if (twice_remainder > denominator || (twice_remainder == denominator && quotient % 2 != 0)) {
    return quotient + 1;
  }
  return quotient;
}

// The smallest multiple of `step` (> 0) that is at least 900 ticks: the music starts there, after
// the set-up events of every track (which end at tick 840).
constexpr std::int64_t first_multiple_from_900(std::int64_t step) { return (900 + step - 1) / step * step; }

// Free-time mode: the tick of frame `frame` at a fixed 120 quarter notes a minute. One 20 ms frame
// lasts 0.04 quarter notes, i.e. time_base / 25 ticks.
constexpr std::int64_t free_time_tick(std::int64_t start_tick, int time_base, std::int64_t frame) {
  return divide_rounded(start_tick * 25 + frame * time_base, 25);
}

// Metre mode: the tick of `offset` frames into a gap of `gap` frames (> 0) that starts at
// `gap_tick` and lasts `interval_ticks`.
constexpr std::int64_t interpolated_tick(std::int64_t gap_tick, std::int64_t offset, std::int64_t gap,
                                         std::int64_t interval_ticks) {
  return divide_rounded(gap_tick * gap + offset * interval_ticks, gap);
}

// Microseconds per quarter note of a stretch of `frames` 20 ms frames that holds `lines` beats
// (or bars of `numerator` beats when `bars`), with beats of 4 / denominator quarter notes.
constexpr std::int64_t tempo_of_stretch(int denominator, int numerator, bool bars, std::int64_t frames,
                                        std::int64_t lines) {
  const std::int64_t beats = bars ? lines * numerator : lines;
  return divide_rounded(std::int64_t{denominator} * 5000 * frames, beats);
}

// `tick` rounded to the nearest multiple of `step` (> 0), halfway to the even multiple.
constexpr std::int64_t quantized_tick(std::int64_t tick, std::int64_t step) {
  return divide_rounded(tick, step) * step;
}

}  // namespace sonarod::converter
