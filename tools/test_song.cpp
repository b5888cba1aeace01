#include "tools/test_song.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "tools/song_midi.h"
#include "tools/song_parts.h"

namespace sonarod::tools {
namespace {

// Onsets moved by up to ± the recipe's milliseconds, each note keeping its length, never reaching
// back over the note before it.
void humanise(std::vector<LeadNote>& lead, double ms, const TempoMap& tempo, std::mt19937& random) {
  if (ms <= 0) return;
  std::uniform_real_distribution<double> offset(-ms / 1000, ms / 1000);
  for (LeadNote& note : lead) {
    const std::int64_t shift = std::llround(offset(random) / tempo.seconds_per_tick(note.on));
    note.on = std::max<std::int64_t>(0, note.on + shift);
    note.off += shift;
  }
  for (std::size_t i = 1; i < lead.size(); ++i) {
    lead[i].on = std::max(lead[i].on, lead[i - 1].on + TicksPerQuaver / 2);
    lead[i - 1].off = std::min(lead[i - 1].off, lead[i].on);
  }
}

// The quavers of one cell of a compound beat: a dotted crotchet, crotchet and quaver, three quavers,
// or, where a whole bar of two beats is left from its downbeat, a dotted minim.
std::vector<int> dotted_beat_cell(bool whole_bar_room, std::mt19937& random) {
  static const std::vector<int> cells[] = {{3}, {3}, {3}, {2, 1}, {2, 1}, {2, 1}, {1, 1, 1}, {1, 1, 1}, {6}};
  const int last = whole_bar_room ? 8 : 7;
  return cells[std::uniform_int_distribution<int>(0, last)(random)];
}

}  // namespace

TestSong compose_song(const SongRecipe& recipe) {
  TestSong song;
  song.recipe = recipe;
  song.metre = recipe.metre;
  song.detune_cents = recipe.detune_cents;
  std::mt19937 random(recipe.seed);
  // Timing, expression and the band's other draws come from a stream of their own, so that the
  // melody and chords of a seed stay the same whatever the recipe adds.
  std::mt19937 expressive(recipe.seed * 7919u + 17u);
  auto chance = [&random](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

  const Metre metre = recipe.metre;
  const std::int64_t beat_ticks = metre.beat_quavers * TicksPerQuaver;
  const std::int64_t bar_ticks = metre.beats_per_bar * beat_ticks;
  const double nominal_seconds_per_tick = 60.0 / recipe.tempo_bpm / double(beat_ticks);
  const int bars = std::max(2, int(std::lround(recipe.seconds / (nominal_seconds_per_tick * bar_ticks))));
  const int beats = (bars + 1) * metre.beats_per_bar;  // the accompaniment plays a bar after the melody
  const TempoMap tempo = tempo_map_of(recipe, beat_ticks, beats, bars * metre.beats_per_bar, expressive());

  std::vector<Event> events;
  add_channel_setup(events, recipe);

  // Key: a tonic whose scale fits the lead's range.
  const int tonic_class = pick(0, 11);
  song.tonic_class = tonic_class;
  int tonic = recipe.lowest_note - ((recipe.lowest_note - tonic_class) % 12 + 12) % 12;
  if (tonic < recipe.lowest_note) tonic += 12;
  // Chord progressions as scale degrees of their roots.
  static const int progressions[4][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 4}, {5, 3, 0, 4}};
  const Harmony harmony{tonic - 12 * ((tonic - 48) / 12), progressions[pick(0, 3)]};
  const bool lower_voices = recipe.ensemble != Ensemble::Solo && recipe.ensemble != Ensemble::Band;
  if (!lower_voices) add_accompaniment(events, recipe, harmony, bars, random);
  if (has_drums(recipe)) add_drums(events, metre, bars);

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
  const bool legato = recipe.style == LeadStyle::Legato;
  int degree = std::clamp(pick(2, 6), lowest_degree, highest_degree);
  const std::int64_t end = bars * bar_ticks;
  std::vector<LeadNote> lead;
  std::int64_t tick = 0;
  const bool cells = recipe.dotted_beat_cells && metre.beat_quavers == 3;
  std::vector<int> cell;  // the quavers still to play of the current dotted-beat cell
  while (tick < end) {
    const std::int64_t phrase_end = std::min(end, tick + (chance(0.5) ? 1 : 2) * bar_ticks);
    while (tick < phrase_end) {
      static const int durations[] = {1, 1, 1, 2, 2, 2, 2, 3, 4};
      static const int long_durations[] = {2, 3, 4, 4, 6, 6, 8, 8, 8};
      int quavers = 0;
      if (cells) {
        if (cell.empty()) cell = dotted_beat_cell(tick % bar_ticks == 0 && phrase_end - tick >= bar_ticks, random);
        quavers = cell.front();
        cell.erase(cell.begin());
      } else {
        quavers = recipe.style == LeadStyle::LongNotes ? long_durations[pick(0, 8)] : durations[pick(0, 8)];
      }
      const std::int64_t length = std::min(quavers * TicksPerQuaver, phrase_end - tick);
      // The next pitch: mostly steps, some leaps and repeats (more repeats in a legato line).
      const double r = std::uniform_real_distribution<double>(0, 1)(random);
      int move = 0;
      if (r < (legato ? 0.35 : 0.15)) {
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
      // Played a little short of its value (a breath or a new bow between notes), or held into
      // the next note in a legato line.
      const std::int64_t sounding =
          legato ? length
                 : std::max<std::int64_t>(length * 85 / 100, length - std::int64_t(0.12 / nominal_seconds_per_tick));
      lead.push_back({tick, tick + sounding, tick, note, pick(95, 115)});
      tick += length;
    }
    // The rest after the phrase: in dotted-beat cells one or two whole beats, so that the next
    // phrase starts on a beat.
    const bool short_rest = chance(0.5);
    tick += cells ? (short_rest ? 1 : 2) * beat_ticks : (short_rest ? 2 : 4) * TicksPerQuaver;
  }
  humanise(lead, recipe.expression.humanise_ms, tempo, expressive);
  for (const LeadNote& note : lead) {
    add_note(events, 0, note.note, note.velocity, note.on, note.off);
    song.melody.push_back({tempo.seconds_at(note.on), tempo.seconds_at(note.off), note.note});
  }
  if (lower_voices) {
    // The lower voices play the lead's notes at their places in the rhythm, for as long.
    const std::vector<int> second = add_lower_voices(events, recipe, harmony, lead);
    for (std::size_t i = 0; i < lead.size(); ++i) {
      const std::int64_t on = lead[i].nominal_on;
      song.second_voice.push_back(
          {tempo.seconds_at(on), tempo.seconds_at(on + lead[i].off - lead[i].on), second[i]});
    }
  }
  add_pitch_bends(events, recipe, tempo, lead, expressive);

  for (int b = 0; b < beats; ++b) {
    song.beats_s.push_back(tempo.seconds_at(b * beat_ticks));
    if (b % metre.beats_per_bar == 0) song.downbeats_s.push_back(song.beats_s.back());
  }
  song.midi_file = midi_file_of(std::move(events), tempo);
  return song;
}

}  // namespace sonarod::tools
