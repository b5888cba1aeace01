// Levels of a small band built by hand, whose beats, bars and tempo are known: chords on every
// beat changing with the bar, a bass note on each downbeat, a tune in quavers on top. For the tests
// of the beat draft and of the command that writes it into the drawing.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer::band_levels {

// A struck harmonic sound: fundamental in `column` from frame `first` to `last`, starting at
// `level_db` and fading 0.4 dB a frame, harmonics 2..5 each 6 dB below the one before.
struct Sound {
  int first;
  int last;
  int column;
  float level_db;
};

inline std::vector<float> levels_of(int frames, const std::vector<Sound>& sounds) {
  constexpr int Offsets[] = {0, 12, 19, 24, 28};
  std::vector<float> amplitude(std::size_t(frames) * ColumnCount, 0.0001f);
  for (const Sound& sound : sounds) {
    for (int f = std::max(sound.first, 0); f <= sound.last && f < frames; ++f) {
      for (int h = 0; h < 5; ++h) {
        const int c = sound.column + Offsets[h];
        if (c > LastNoteColumn) break;
        const float db = sound.level_db - 6.0f * h - 0.4f * (f - sound.first);
        amplitude[std::size_t(f) * ColumnCount + c] += std::pow(10.0f, db / 20.0f);
      }
    }
  }
  std::vector<float> levels(amplitude.size(), ResetLevel);
  for (int f = 0; f < frames; ++f)
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c)
      levels[std::size_t(f) * ColumnCount + c] = 20.0f * std::log10(amplitude[std::size_t(f) * ColumnCount + c]);
  return levels;
}

// A piece played on the given beats, `per_bar` beats a bar, from frame `beats.front()`: chords of
// the bar's harmony (I, IV, V, vi in turn) on every beat, the bass on each downbeat, a tune of
// quavers (and a crotchet at each bar's end) above.
struct Piece {
  std::vector<int> beats;
  int per_bar = 4;
  int frames = 0;
  int first_note = 0;
  int last_note = 0;
  std::vector<float> levels;
};

inline Piece play(std::vector<int> beats, int per_bar, int tail = 60) {
  Piece piece;
  piece.beats = std::move(beats);
  piece.per_bar = per_bar;
  piece.frames = piece.beats.back() + tail;
  constexpr int Roots[] = {0, 5, 7, 9};
  constexpr int Tune[] = {0, 2, 4, 5, 7, 5, 4, 2, 4, 7, 9, 7};
  std::vector<Sound> sounds;
  for (std::size_t i = 0; i + 1 < piece.beats.size(); ++i) {
    const int beat = piece.beats[i], next = piece.beats[i + 1];
    const int bar = int(i) / per_bar;
    const int root = 15 + Roots[bar % 4];  // around C3
    for (int offset : {0, 4, 7}) sounds.push_back({beat, next - 2, root + offset, -20.0f});
    if (int(i) % per_bar == 0) sounds.push_back({beat, beat + per_bar * (next - beat) - 3, root - 12, -14.0f});
    const int tune = 39 + Tune[i % 12];
    if (int(i) % per_bar == per_bar - 1) {
      sounds.push_back({beat, next - 2, tune, -12.0f});
    } else {
      const int half = (beat + next) / 2;
      sounds.push_back({beat, half - 1, tune, -12.0f});
      sounds.push_back({half, next - 2, tune + 2, -15.0f});
    }
  }
  piece.first_note = piece.beats.front();
  piece.last_note = piece.beats[piece.beats.size() - 2] + (piece.beats.back() - piece.beats[piece.beats.size() - 2]) - 2;
  piece.levels = levels_of(piece.frames, sounds);
  return piece;
}

inline std::vector<int> steady(int first, int period, int count) {
  std::vector<int> beats;
  for (int k = 0; k < count; ++k) beats.push_back(first + k * period);
  return beats;
}

// Beats whose period goes from `from` to `to` frames evenly.
inline std::vector<int> changing(int first, double from, double to, int count) {
  std::vector<int> beats;
  double t = first;
  for (int k = 0; k < count; ++k) {
    beats.push_back(int(std::lround(t)));
    t += from + (to - from) * k / (count - 1);
  }
  return beats;
}

}  // namespace sonarod::viewer::band_levels
