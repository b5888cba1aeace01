/*
 * Writes a song's events as a one-track MIDI file and keeps the matching map between ticks and
 * seconds. A recipe's tempo curve becomes a factor for each beat, tempo_map_of turns the factors
 * into tempo changes, and midi_file_of writes those same changes among the notes, so times taken
 * from the map agree with the file. On one tick the order value decides: tempo (-1), note-offs
 * (0), bends and their set-up (1), note-ons (2).
 */
#include "tools/song_midi.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace sonarod::tools {
namespace {

// Seven bits a byte, highest group first, with the top bit set on all but the last byte: 200
// becomes 0x81 0x48. Zero still writes one byte.
void append_variable(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t stack[5];
  int count = 0;
  do {
    stack[count++] = std::uint8_t(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(std::uint8_t(stack[--count] | 0x80));
  out.push_back(stack[0]);
}

void append_be(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// Degrees of the major scale in semitones.
constexpr int Major[7] = {0, 2, 4, 5, 7, 9, 11};

// The tempo factor (played tempo over the recipe's) of every beat.
std::vector<double> tempo_factors(const SongRecipe& recipe, int beats, int melody_beats, unsigned seed) {
  std::vector<double> factors(std::size_t(beats), 1.0);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const int bar = recipe.metre.beats_per_bar;
  switch (recipe.tempo) {
    case TempoCurve::Steady:
      break;
    case TempoCurve::Rubato: {
      // A value at every bar line, cosine-interpolated between them: smooth, never a step.
      const double depth = 0.10 + 0.05 * unit(random);
      // The last beat also reads the knot after its bar: 10 beats in bars of 4 need 4 knots, as
      // beat 9 lies between knots 2 and 3.
      std::vector<double> knots(std::size_t(beats / bar + 2));
      for (double& knot : knots) knot = depth * (2 * unit(random) - 1);
      for (int b = 0; b < beats; ++b) {
        const double x = double(b % bar) / bar;
        const double w = (1 - std::cos(std::numbers::pi * x)) / 2;
        factors[std::size_t(b)] = 1 + knots[std::size_t(b / bar)] * (1 - w) + knots[std::size_t(b / bar + 1)] * w;
      }
      break;
    }
    case TempoCurve::Accelerando:
      for (int b = 0; b < beats; ++b) factors[std::size_t(b)] = 0.88 + 0.27 * std::min(1.0, double(b) / melody_beats);
      break;
    case TempoCurve::Ritardando: {
      // Slows over the last two bars of the melody: in 4/4 the factor falls from 0.95 to 0.6 in
      // eight steps, and later beats stay at 0.6.
      const int from = std::max(0, melody_beats - 2 * bar);
      for (int b = from; b < beats; ++b)
        factors[std::size_t(b)] = 1 - 0.4 * std::min(1.0, double(b - from + 1) / (melody_beats - from));
      break;
    }
    case TempoCurve::Fermata:
      // Holds the last beat of a bar near the middle: 32 melody beats in 4/4 pick beat 15, which
      // lasts about 2.9 times as long. The clamp covers melodies under two bars, where the index
      // would be -1.
      factors[std::size_t(std::clamp((melody_beats / bar / 2) * bar - 1, 0, beats - 1))] = 0.35;
      break;
  }
  return factors;
}

}  // namespace

void add_note(std::vector<Event>& events, int channel, int note, int velocity, std::int64_t on,
              std::int64_t off) {
  events.push_back({on, 2, {std::uint8_t(0x90 | channel), std::uint8_t(note), std::uint8_t(velocity)}});
  events.push_back({off, 0, {std::uint8_t(0x80 | channel), std::uint8_t(note), 0}});
}

// Sums the seconds up to each change once, for the lookups below. The changes must be in tick
// order, and time 0 is the tick of the first.
TempoMap::TempoMap(std::vector<Change> changes) : changes_(std::move(changes)) {
  double seconds = 0;
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    if (i > 0)
      seconds += double(changes_[i].tick - changes_[i - 1].tick) * changes_[i - 1].us_per_quarter / 1e6 /
                 TicksPerQuarter;
    change_seconds_.push_back(seconds);
  }
}

double TempoMap::seconds_at(std::int64_t tick) const {
  // Finds the last change at or before the tick, so a tick exactly on a change uses the new tempo.
  // The tick must not precede the first change.
  const auto after = std::upper_bound(changes_.begin(), changes_.end(), tick,
                                      [](std::int64_t t, const Change& c) { return t < c.tick; });
  const std::size_t i = std::size_t(after - changes_.begin()) - 1;
  return change_seconds_[i] + double(tick - changes_[i].tick) * changes_[i].us_per_quarter / 1e6 / TicksPerQuarter;
}

std::int64_t TempoMap::tick_at(double seconds) const {
  const auto after = std::upper_bound(change_seconds_.begin(), change_seconds_.end(), seconds);
  // The lower bound of 1 makes times before 0 extend the first tempo backwards.
  const std::size_t i = std::size_t(std::max<std::ptrdiff_t>(1, after - change_seconds_.begin())) - 1;
  return changes_[i].tick +
         std::int64_t(std::floor((seconds - change_seconds_[i]) * 1e6 * TicksPerQuarter / changes_[i].us_per_quarter));
}

double TempoMap::seconds_per_tick(std::int64_t tick) const {
  const auto after = std::upper_bound(changes_.begin(), changes_.end(), tick,
                                      [](std::int64_t t, const Change& c) { return t < c.tick; });
  return (after - 1)->us_per_quarter / 1e6 / TicksPerQuarter;
}

TempoMap tempo_map_of(const SongRecipe& recipe, std::int64_t beat_ticks, int beats, int melody_beats,
                      unsigned seed) {
  // The recipe's tempo counts beats; a tempo event counts crotchets.
  const double quarters_per_beat = double(beat_ticks) / TicksPerQuarter;
  if (recipe.tempo == TempoCurve::Steady)
    return TempoMap({{0, std::uint32_t(std::lround(60000000 / recipe.tempo_bpm / quarters_per_beat))}});
  std::vector<TempoMap::Change> changes;
  const std::vector<double> factors = tempo_factors(recipe, beats, melody_beats, seed);
  for (int b = 0; b < beats; ++b) {
    // With a beat of one and a half crotchets at 60 and factor 1, this gives 666667 microseconds
    // per crotchet.
    changes.push_back({b * beat_ticks, std::uint32_t(std::lround(60000000.0 / (recipe.tempo_bpm * factors[std::size_t(b)]) /
                                                                 quarters_per_beat))});
  }
  return TempoMap(std::move(changes));
}

std::vector<std::uint8_t> midi_file_of(std::vector<Event> events, const TempoMap& tempo) {
  for (const TempoMap::Change& change : tempo.changes()) {
    Event meta{change.tick, -1, {0xFF, 0x51, 0x03}};
    append_be(meta.bytes, change.us_per_quarter, 3);
    events.push_back(std::move(meta));
  }
  // Stability matters: the bend set-up messages share tick and order, and must keep the sequence
  // in which they were added.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<std::uint8_t> track;
  std::int64_t last = 0;
  for (const Event& event : events) {
    append_variable(track, std::uint32_t(event.tick - last));
    last = event.tick;
    track.insert(track.end(), event.bytes.begin(), event.bytes.end());
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  append_be(file, TicksPerQuarter, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  append_be(file, std::uint32_t(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

int note_of_degree(int tonic, int degree) {
  // Rounds towards lower octaves, so the index stays within 0 to 6: degree -1 gives octave -1 and
  // index 6, one semitone below the tonic.
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  return tonic + 12 * octave + Major[degree - 7 * octave];
}

Event bend_event(std::int64_t tick, int channel, int range_semitones, double cents) {
  // The centre is 8192: 50 cents in a range of 2 semitones give 10240. A full upward bend would
  // reach 16384, one more than 14 bits hold, hence the clamp.
  const int value = std::clamp(int(std::lround(8192 + cents / (100.0 * range_semitones) * 8192)), 0, 16383);
  return {tick, 1, {std::uint8_t(0xE0 | channel), std::uint8_t(value & 0x7F), std::uint8_t(value >> 7)}};
}

void add_bend_setup(std::vector<Event>& events, int channel, int range_semitones, double cents) {
  const std::uint8_t control = std::uint8_t(0xB0 | channel);
  // Controllers 101 and 100 select the bend range, 6 and 38 set it, and the closing 127s deselect
  // it so that later data entry cannot alter it.
  for (const auto& [number, value] : {std::pair{101, 0}, {100, 0}, {6, range_semitones}, {38, 0}, {101, 127}, {100, 127}})
    events.push_back({0, 1, {control, std::uint8_t(number), std::uint8_t(value)}});
  events.push_back(bend_event(0, channel, range_semitones, cents));
}

}  // namespace sonarod::tools
