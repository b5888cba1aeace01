// Makes the demo recording: a 20-second melody with harmonics over a soft accompaniment,
// 44100 Hz, 16-bit, mono. Deterministic: the same bytes on every build.
//
// usage: make_demo_wav OUTPUT.wav
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "tools/wav_image.h"

namespace {

constexpr int SampleRate = 44100;
constexpr double BeatSeconds = 0.5;  // 120 beats per minute

struct Note {
  int midi;       // MIDI note number; 0 is a rest
  double beats;   // length
};

// A melody in G major over eight bars of four beats, then a held final note.
const Note Melody[] = {
    {67, 1}, {71, 1}, {74, 1.5}, {72, 0.5},  {71, 1}, {69, 1}, {67, 2},
    {69, 1}, {71, 1}, {72, 1},   {74, 1},    {76, 2}, {74, 2},
    {79, 1}, {78, 0.5}, {76, 0.5}, {74, 1},  {71, 1}, {72, 1}, {69, 1}, {67, 2},
    {66, 1}, {67, 1}, {69, 1},   {71, 0.5},  {72, 0.5}, {74, 3}, {0, 1},
    {67, 4},
};

// The accompaniment: one soft chord every two beats (G, C, D7 and Em voicings), as MIDI notes.
const int Chords[][3] = {
    {43, 50, 55}, {43, 50, 55}, {50, 54, 57}, {43, 50, 55},  // bars 1-2
    {50, 54, 57}, {48, 52, 55}, {48, 52, 55}, {50, 54, 57},  // bars 3-4
    {43, 50, 55}, {40, 47, 55}, {48, 52, 55}, {43, 50, 55},  // bars 5-6
    {50, 54, 60}, {43, 50, 55}, {43, 50, 55}, {50, 54, 57},  // bars 7-8
    {43, 50, 55}, {43, 50, 55},                              // bar 9
};

double frequency(int midi) { return 440.0 * std::exp2((midi - 69) / 12.0); }

// A tone with six harmonics of falling strength, a quick attack and an exponential decay, added to
// `out` from sample `start` for `length` samples.
void add_tone(std::vector<double>& out, std::size_t start, std::size_t length, double hz, double amplitude,
              double decay_per_second) {
  const double attack = 0.015 * SampleRate;
  const double release = 0.03 * SampleRate;
  for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
    const double t = double(i) / SampleRate;
    double envelope = std::exp(-decay_per_second * t);
    if (i < attack) envelope *= i / attack;
    if (i + release > length) envelope *= (length - i) / release;
    // A slight vibrato after the attack, as a singer or a violin would give it.
    const double vibrato = 1.0 + 0.003 * std::sin(2 * std::numbers::pi * 5.5 * t) * std::min(1.0, t * 4);
    double value = 0.0;
    for (int h = 1; h <= 6; ++h) {
      value += std::sin(2 * std::numbers::pi * hz * h * vibrato * t) / (h * h * 0.5 + 0.5);
    }
    out[start + i] += amplitude * envelope * value;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_wav OUTPUT.wav\n");
    return 2;
  }
  const auto beat = static_cast<std::size_t>(BeatSeconds * SampleRate);
  std::size_t melody_beats = 0;
  for (const Note& note : Melody) melody_beats += static_cast<std::size_t>(note.beats * 2);
  const std::size_t length = (melody_beats / 2 + 2) * beat;  // two beats of tail
  std::vector<double> mix(length, 0.0);

  std::size_t at = beat;  // a beat of silence first
  for (const Note& note : Melody) {
    const auto samples = static_cast<std::size_t>(note.beats * beat);
    if (note.midi != 0) add_tone(mix, at, samples, frequency(note.midi), 5200.0, 0.8);
    at += samples;
  }
  for (std::size_t bar = 0; bar < std::size(Chords); ++bar) {
    for (int voice = 0; voice < 3; ++voice) {
      add_tone(mix, beat + bar * 2 * beat, 2 * beat, frequency(Chords[bar][voice]), 900.0, 1.5);
    }
  }

  std::vector<std::int16_t> samples(length);
  for (std::size_t i = 0; i < length; ++i) {
    samples[i] = static_cast<std::int16_t>(std::lrint(std::clamp(mix[i], -32767.0, 32767.0)));
  }
  if (!sonarod::tools::write_bytes(argv[1], sonarod::tools::make_wav_image(samples, SampleRate, 1))) {
    std::fprintf(stderr, "make_demo_wav: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
