// Drawings for the score tests, written in ticks: rhythm lines every `frames_per_beat` frames, one
// per beat, from frame 5, so that each frame lasts a whole number of ticks.
#pragma once

#include <cstdint>

#include "converter/core/options.h"
#include "tests/converter/drawing_builder.h"

namespace converter_test {

class ScoreSketch {
 public:
  // `beats` beats of `options`' metre (metre mode, one line a beat), `frames_per_beat` frames each.
  ScoreSketch(sonarod::converter::ConversionOptions options, int beats, int frames_per_beat)
      : options_(options), frames_per_beat_(frames_per_beat), builder_(First + beats * frames_per_beat + 5) {
    options_.metre_mode = true;
    options_.line_unit = sonarod::converter::LineUnit::Beat;
    for (int beat = 0; beat <= beats; ++beat) builder_.line(First + beat * frames_per_beat, 1);
  }
  // A mark of colour `colour` for MIDI note `note` sounding from tick `start` to tick `end` of the score.
  ScoreSketch& note(int note, int start, int end, std::uint8_t colour = 1) {
    builder_.mark(note - 33, First + start / ticks_per_frame(), First + end / ticks_per_frame() - 1, colour);
    return *this;
  }
  ScoreSketch& line(int beat, std::uint8_t colour) {
    builder_.line(First + beat * frames_per_beat_, colour);
    return *this;
  }
  ScoreSketch& program(int track, std::uint8_t value) {
    builder_.program(track, value);
    return *this;
  }
  int ticks_per_frame() const { return options_.beat_ticks() / frames_per_beat_; }
  const sonarod::converter::ConversionOptions& options() const { return options_; }
  sonarod::converter::ConversionOptions& options() { return options_; }
  const sonarod::converter::Drawing& drawing() const { return builder_.drawing(); }

 private:
  static constexpr int First = 5;
  sonarod::converter::ConversionOptions options_;
  int frames_per_beat_;
  DrawingBuilder builder_;
};

}  // namespace converter_test
