#include "tools/test_song.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace sonarod::tools {
namespace {

constexpr int TicksPerBeat = 480;

struct Event {
  std::int64_t tick;
  int order;  // at one tick: note-offs (0) before set-up (1) before note-ons (2)
  std::vector<std::uint8_t> bytes;
};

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

std::vector<std::uint8_t> midi_file_of(std::vector<Event> events, int tempo_bpm) {
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<std::uint8_t> track;
  const std::uint32_t tempo = std::uint32_t(60000000 / tempo_bpm);
  track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
  append_be(track, tempo, 3);
  std::int64_t last = 0;
  for (const Event& event : events) {
    append_variable(track, std::uint32_t(event.tick - last));
    last = event.tick;
    track.insert(track.end(), event.bytes.begin(), event.bytes.end());
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  append_be(file, TicksPerBeat, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  append_be(file, std::uint32_t(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

void add_note(std::vector<Event>& events, int channel, int note, int velocity, std::int64_t on,
              std::int64_t off) {
  events.push_back({on, 2, {std::uint8_t(0x90 | channel), std::uint8_t(note), std::uint8_t(velocity)}});
  events.push_back({off, 0, {std::uint8_t(0x80 | channel), std::uint8_t(note), 0}});
}

// Degrees of the major scale in semitones.
constexpr int Major[7] = {0, 2, 4, 5, 7, 9, 11};

int note_of_degree(int tonic, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  return tonic + 12 * octave + Major[degree - 7 * octave];
}

}  // namespace

TestSong compose_song(const SongRecipe& recipe) {
  TestSong song;
  song.recipe = recipe;
  std::mt19937 random(recipe.seed);
  auto chance = [&random](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

  const double seconds_per_tick = 60.0 / recipe.tempo_bpm / TicksPerBeat;
  const int beats_per_bar = 4;
  const std::int64_t bar_ticks = std::int64_t(beats_per_bar) * TicksPerBeat;
  const int bars = std::max(2, int(std::lround(recipe.seconds / (seconds_per_tick * bar_ticks))));
  const int reverb_send = recipe.reverb ? 100 : 0;

  std::vector<Event> events;
  const int programs[3] = {recipe.lead_program, 0, 33};  // lead, acoustic grand piano, finger bass
  const int volumes[3] = {120, 72, 96};
  for (int channel = 0; channel < 3; ++channel) {
    events.push_back({0, 1, {std::uint8_t(0xC0 | channel), std::uint8_t(programs[channel])}});
    events.push_back({0, 1, {std::uint8_t(0xB0 | channel), 7, std::uint8_t(volumes[channel])}});
    events.push_back({0, 1, {std::uint8_t(0xB0 | channel), 91, std::uint8_t(reverb_send)}});
    events.push_back({0, 1, {std::uint8_t(0xB0 | channel), 93, 0}});
  }

  // Key: a tonic whose scale fits the lead's range.
  const int tonic_class = pick(0, 11);
  song.tonic_class = tonic_class;
  int tonic = recipe.lowest_note - ((recipe.lowest_note - tonic_class) % 12 + 12) % 12;
  if (tonic < recipe.lowest_note) tonic += 12;
  // Chord progressions as scale degrees of their roots.
  const int progressions[4][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 4}, {5, 3, 0, 4}};
  const int* progression = progressions[pick(0, 3)];

  // Accompaniment: one chord a bar, piano on every beat (or minims), bass on beats 1 and 3.
  const int accompaniment_tonic = tonic - 12 * ((tonic - 48) / 12);  // tonic in octave 3
  const bool piano_minims = chance(0.5);
  for (int bar = 0; bar < bars + 1; ++bar) {
    const int root = progression[bar % 4];
    const std::int64_t start = bar * bar_ticks;
    const int chord[3] = {note_of_degree(accompaniment_tonic, root),
                          note_of_degree(accompaniment_tonic, root + 2),
                          note_of_degree(accompaniment_tonic, root + 4)};
    const int step = piano_minims ? 2 : 1;
    for (int beat = 0; beat < beats_per_bar; beat += step) {
      for (int note : chord) {
        add_note(events, 1, note, pick(55, 70), start + beat * TicksPerBeat,
                 start + (beat + step) * TicksPerBeat - 30);
      }
    }
    const int bass = note_of_degree(accompaniment_tonic - 24, root);
    add_note(events, 2, bass, 85, start, start + 2 * TicksPerBeat - 40);
    add_note(events, 2, bass + (chance(0.5) ? 7 : 0), 80, start + 2 * TicksPerBeat,
             start + 4 * TicksPerBeat - 40);
  }

  // Lead: phrases of 1 to 2 bars, each followed by a rest; durations in quavers.
  const int lowest_degree = [&] {
    int d = -7;
    while (note_of_degree(tonic, d) < recipe.lowest_note) ++d;
    return d;
  }();
  const int highest_degree = [&] {
    int d = 21;
    while (note_of_degree(tonic, d) > recipe.highest_note) --d;
    return d;
  }();
  int degree = std::clamp(pick(2, 6), lowest_degree, highest_degree);
  const std::int64_t eighth = TicksPerBeat / 2;
  const std::int64_t end = bars * bar_ticks;
  std::int64_t tick = 0;
  while (tick < end) {
    const std::int64_t phrase_end = std::min(end, tick + (chance(0.5) ? 1 : 2) * bar_ticks);
    while (tick < phrase_end) {
      static const int durations[] = {1, 1, 1, 2, 2, 2, 2, 3, 4};
      std::int64_t length = durations[pick(0, 8)] * eighth;
      length = std::min(length, phrase_end - tick);
      // The next pitch: mostly steps, some leaps and repeats.
      const double r = std::uniform_real_distribution<double>(0, 1)(random);
      int move = 0;
      if (r < 0.15) {
        move = 0;
      } else if (r < 0.70) {
        move = chance(0.5) ? 1 : -1;
      } else if (r < 0.88) {
        move = chance(0.5) ? 2 : -2;
      } else {
        static const int leaps[] = {3, 4, 5, 7};
        move = leaps[pick(0, 3)] * (chance(0.5) ? 1 : -1);
      }
      if (degree + move < lowest_degree || degree + move > highest_degree) move = -move;
      degree = std::clamp(degree + move, lowest_degree, highest_degree);
      const int note = note_of_degree(tonic, degree);
      // Played a little short of its value: a breath or a new bow between notes.
      const std::int64_t sounding =
          std::max<std::int64_t>(length * 85 / 100, length - std::int64_t(0.12 / seconds_per_tick));
      add_note(events, 0, note, pick(95, 115), tick, tick + sounding);
      song.melody.push_back({tick * seconds_per_tick, (tick + sounding) * seconds_per_tick, note});
      tick += length;
    }
    tick += (chance(0.5) ? 2 : 4) * eighth;  // the rest after the phrase
  }
  song.midi_file = midi_file_of(std::move(events), recipe.tempo_bpm);
  return song;
}

std::vector<SongRecipe> measured_song_recipes(int set) {
  std::vector<SongRecipe> recipes{
      {"flute-92", 73, 92, false, 30, 11, 67, 88},
      {"violin-120-reverb", 40, 120, true, 30, 12, 62, 86},
      {"alto-sax-84", 65, 84, false, 32, 13, 58, 79},
      {"trumpet-132-reverb", 56, 132, true, 26, 14, 60, 81},
      {"choir-aahs-70", 52, 70, false, 36, 15, 60, 79},
      {"voice-oohs-100-reverb", 53, 100, true, 30, 16, 60, 79},
      {"clarinet-110", 71, 110, false, 28, 17, 57, 81},
      {"oboe-76-reverb", 68, 76, true, 34, 18, 62, 84},
      {"tenor-sax-140", 66, 140, false, 24, 19, 55, 76},
      {"flute-150-reverb", 73, 150, true, 22, 20, 67, 91},
      {"violin-96", 40, 96, false, 30, 21, 60, 88},
      {"trumpet-104", 56, 104, false, 28, 22, 60, 82},
  };
  if (set != 0) {
    for (SongRecipe& recipe : recipes) {
      recipe.name += "-set" + std::to_string(set);
      recipe.seed += unsigned(set) * 100;
    }
  }
  return recipes;
}

}  // namespace sonarod::tools
