/*
 * Turns a song recipe into the MIDI events around the lead's notes: channel set-up, accompaniment,
 * drums, lower voices and pitch bends. The set-up, the lower voices and the bends take their
 * channel count from voicing_of, so they agree on which channels exist. Events are appended to the
 * caller's list unsorted; tick and order place them later. Accompaniment and bends draw from the
 * caller's generator, so a seed gives the same song only while calls and draws keep their order.
 */
#include "tools/song_parts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonarod::tools {
namespace {

constexpr int DrumChannel = 9;
constexpr int LeadBendRange = 4;  // semitones: a slide of 200 cents plus the detuning plus vibrato
constexpr int BandBendRange = 2;

// The array index is the MIDI channel, with the lead at 0. Entries from count on are zero and are
// not read.
struct Voicing {
  int programs[5];
  int volumes[5];
  int count;
};

Voicing voicing_of(const SongRecipe& recipe) {
  const int lead = recipe.lead_program;
  switch (recipe.ensemble) {
    case Ensemble::Solo:
      return {{lead, 0, 33}, {120, 72, 96}, 3};  // acoustic grand piano, finger bass
    case Ensemble::Band:
      return {{lead, 4, 33}, {115, 80, 100}, 3};  // electric piano, finger bass
    case Ensemble::BrassQuintet:
      return {{lead, 56, 60, 57, 58}, {112, 96, 96, 96, 100}, 5};  // trumpet, horn, trombone, tuba
    case Ensemble::StringQuartet:
      return {{lead, 40, 41, 42}, {112, 96, 96, 100}, 4};  // violin, viola, cello
    case Ensemble::Choir:
      return {{lead, 52, 52, 52}, {112, 96, 96, 100}, 4};  // choir aahs
    case Ensemble::Duet:
      return {{lead, 71}, {112, 104}, 2};  // clarinet
  }
  return {};
}

// The lowest note of each voice below the lead, and the range of the lowest voice's roots.
struct VoiceRanges {
  // Indexed by voice - 1. The lowest voice of three or more is placed from bass_low instead, so
  // the zeros stand for voices that do not look here.
  int floors[3];
  int bass_low;
};

VoiceRanges ranges_of(Ensemble ensemble) {
  switch (ensemble) {
    case Ensemble::BrassQuintet:
      return {{55, 50, 45}, 34};
    case Ensemble::StringQuartet:
      return {{55, 48, 0}, 36};
    default:
      return {{53, 48, 0}, 40};  // alto, tenor; bass
  }
}

// Stacks thirds on the root by taking every other scale degree. Octaves do not matter, also below
// the chord: 43 against 55 gives -12, whose remainder is 0 as well.
bool in_chord(int note, int tonic, int root_degree) {
  for (int third = 0; third < 3; ++third) {
    if ((note - note_of_degree(tonic, root_degree + 2 * third)) % 12 == 0) return true;
  }
  return false;
}

}  // namespace

int melodic_channel_count(const SongRecipe& recipe) { return voicing_of(recipe).count; }

bool has_drums(const SongRecipe& recipe) { return recipe.drums || recipe.ensemble == Ensemble::Band; }

void add_channel_setup(std::vector<Event>& events, const SongRecipe& recipe) {
  const Voicing voicing = voicing_of(recipe);
  const int reverb_send = recipe.reverb ? 100 : 0;
  // Set-up events sit at tick 0 with order 1, so they come before the first note-ons there. A
  // negative program, as the drums pass, sends no program change.
  auto setup = [&](int channel, int program, int volume) {
    if (program >= 0) events.push_back({0, 1, {std::uint8_t(0xC0 | channel), std::uint8_t(program)}});
    events.push_back({0, 1, {std::uint8_t(0xB0 | channel), 7, std::uint8_t(volume)}});
    events.push_back({0, 1, {std::uint8_t(0xB0 | channel), 91, std::uint8_t(reverb_send)}});
    events.push_back({0, 1, {std::uint8_t(0xB0 | channel), 93, 0}});
  };
  for (int channel = 0; channel < voicing.count; ++channel)
    setup(channel, voicing.programs[channel], voicing.volumes[channel]);
  if (has_drums(recipe)) setup(DrumChannel, -1, 90);
}

void add_accompaniment(std::vector<Event>& events, const SongRecipe& recipe, const Harmony& harmony, int bars,
                       std::mt19937& random) {
  auto chance = [&random](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const Metre metre = recipe.metre;
  const std::int64_t beat = metre.beat_quavers * TicksPerQuaver;
  const std::int64_t bar_ticks = metre.beats_per_bar * beat;
  // Drawn once, so the whole song keeps one chord pattern.
  const bool held_chords = chance(0.5);
  for (int bar = 0; bar < bars + 1; ++bar) {
    const int root = harmony.progression[bar % 4];
    const std::int64_t start = bar * bar_ticks;
    const int chord[3] = {note_of_degree(harmony.tonic, root), note_of_degree(harmony.tonic, root + 2),
                          note_of_degree(harmony.tonic, root + 4)};
    const int bass = note_of_degree(harmony.tonic - 24, root);
    auto chords = [&](std::int64_t from, std::int64_t length) {
      // Each note stops 30 ticks early, so a repeated chord is released before it is struck again:
      // a crotchet of 480 ticks sounds for 450.
      for (int note : chord) add_note(events, 1, note, pick(55, 70), start + from, start + from + length - 30);
    };
    if (metre == ThreeFour) {
      // Bass on the downbeat, chords on beats 2 and 3 (or one chord held over both).
      if (held_chords) {
        chords(beat, 2 * beat);
      } else {
        chords(beat, beat);
        chords(2 * beat, beat);
      }
      add_note(events, 2, bass, 85, start, start + beat - 40);
    } else if (metre.beat_quavers == 3) {
      // Compound time: the chord on each beat, held or repeated on its second and third quavers;
      // the bass on each beat, the root then the root or the fifth.
      for (int b = 0; b < metre.beats_per_bar; ++b) {
        if (held_chords) {
          chords(b * beat, beat);
        } else {
          chords(b * beat + TicksPerQuaver, TicksPerQuaver);
          chords(b * beat + 2 * TicksPerQuaver, TicksPerQuaver);
        }
      }
      add_note(events, 2, bass, 85, start, start + beat - 40);
      add_note(events, 2, bass + (chance(0.5) ? 7 : 0), 80, start + beat, start + 2 * beat - 40);
    } else {
      // Chords on every beat (or minims), bass on beats 1 and 3.
      const int step = held_chords ? 2 : 1;
      for (int b = 0; b < metre.beats_per_bar; b += step) chords(b * beat, step * beat);
      // The second bass note ends four beats into the bar, so this branch needs bars of four
      // beats.
      add_note(events, 2, bass, 85, start, start + 2 * beat - 40);
      add_note(events, 2, bass + (chance(0.5) ? 7 : 0), 80, start + 2 * beat, start + 4 * beat - 40);
    }
  }
}

void add_drums(std::vector<Event>& events, const Metre& metre, int bars) {
  constexpr int Kick = 36, Snare = 38, HiHat = 42;
  const int quavers = metre.beats_per_bar * metre.beat_quavers;
  for (int bar = 0; bar < bars + 1; ++bar) {
    for (int q = 0; q < quavers; ++q) {
      const std::int64_t on = (std::int64_t(bar) * quavers + q) * TicksPerQuaver;
      add_note(events, DrumChannel, HiHat, q % 2 == 0 ? 75 : 55, on, on + 60);
      const int beat = q / metre.beat_quavers;
      if (q % metre.beat_quavers != 0) continue;
      // Four beats give kick on 0 and 2, snare on 1 and 3; three give kick on 0, snare on 2; two
      // give kick on 0, snare on 1.
      const bool kick = beat == 0 || (metre.beats_per_bar == 4 && beat == 2);
      const bool snare = metre.beats_per_bar == 3 ? beat == 2 : beat % 2 == 1;
      if (kick) add_note(events, DrumChannel, Kick, 105, on, on + 60);
      if (snare) add_note(events, DrumChannel, Snare, 90, on, on + 60);
    }
  }
}

std::vector<int> add_lower_voices(std::vector<Event>& events, const SongRecipe& recipe, const Harmony& harmony,
                                  const std::vector<LeadNote>& lead) {
  std::vector<int> second;
  const int voices = melodic_channel_count(recipe);
  const VoiceRanges ranges = ranges_of(recipe.ensemble);
  const std::int64_t bar_ticks = std::int64_t(recipe.metre.beats_per_bar) * recipe.metre.beat_quavers * TicksPerQuaver;
  for (const LeadNote& note : lead) {
    // The chord comes from the written place, so an onset played slightly before a bar line still
    // gets the chord of its own bar.
    const int root = harmony.root_degree(note.nominal_on, bar_ticks);
    int above = note.note;
    for (int voice = 1; voice < voices; ++voice) {
      int pitch = 0;
      if (voice == voices - 1 && voices > 2) {
        // Picks the root's pitch in the octave that starts at bass_low: for a root of 55 and a low
        // of 36, 19 % 12 is 7, giving 43. Adding 12 keeps the result from going negative when the
        // root lies below bass_low.
        pitch = ranges.bass_low + ((note_of_degree(harmony.tonic, root) - ranges.bass_low) % 12 + 12) % 12;
      } else {
        // Starts three semitones down and walks to the next chord tone. Under a lead of 72, with
        // tonic 48 and root degree 0, it passes 69 and 68 and stops at 67; the next voice starts
        // at 64, which fits at once.
        pitch = above - 3;
        while (!in_chord(pitch, harmony.tonic, root)) --pitch;
        // Whole octaves keep the chord tone: 52 under a floor of 55 becomes 64.
        const int floor = ranges.floors[voice - 1];
        while (pitch < floor) pitch += 12;
      }
      // Starts at the written tick but lasts as long as the lead's note, so an onset offset moves
      // the lead alone.
      add_note(events, voice, pitch, std::max(40, note.velocity - 15), note.nominal_on,
               note.nominal_on + (note.off - note.on));
      if (voice == 1) second.push_back(pitch);
      above = pitch;
    }
  }
  return second;
}

void add_pitch_bends(std::vector<Event>& events, const SongRecipe& recipe, const TempoMap& tempo,
                     const std::vector<LeadNote>& lead, std::mt19937& random) {
  const LeadExpression& expression = recipe.expression;
  const bool lead_bends = expression.vibrato_cents > 0 || expression.slide_share > 0;
  const double detune = recipe.detune_cents;
  if (!lead_bends && detune == 0) return;
  // A bend value means cents only relative to the channel's range, so the range set here has to be
  // the one given to each bend_event below.
  add_bend_setup(events, 0, LeadBendRange, detune);
  for (int channel = 1; channel < melodic_channel_count(recipe); ++channel)
    add_bend_setup(events, channel, BandBendRange, detune);
  if (!lead_bends) return;
  std::uniform_real_distribution<double> unit(0, 1);
  constexpr double Step = 0.01;  // seconds between bend events
  for (std::size_t i = 0; i < lead.size(); ++i) {
    const double on = tempo.seconds_at(lead[i].on);
    const double off = tempo.seconds_at(lead[i].off);
    double slide_cents = 0, slide_s = 0;
    if (unit(random) < expression.slide_share) {
      slide_cents = (100 + 100 * unit(random)) * (unit(random) < 0.7 ? -1 : 1);  // mostly from below
      slide_s = std::min(0.15, expression.slide_s * (0.7 + 0.3 * unit(random)));
    }
    std::int64_t last_tick = -1;
    for (double t = on; t < off; t += Step) {
      const double since = t - on;
      double cents = detune;
      // The slide dies away quadratically: halfway through, a quarter is left, so -200 cents has
      // become -50.
      if (since < slide_s) cents += slide_cents * (1 - since / slide_s) * (1 - since / slide_s);
      const double vibrato_time = since - expression.vibrato_delay_s;
      if (vibrato_time > 0) {
        // The vibrato grows to full depth over 0.2 s and its sine starts at zero, so it sets in
        // without a jump.
        cents += expression.vibrato_cents * std::min(1.0, vibrato_time / 0.2) *
                 std::sin(2 * std::numbers::pi * expression.vibrato_hz * vibrato_time);
      }
      // tick_at rounds down and could land just before the note, hence the limit at its first
      // tick.
      const std::int64_t tick = since == 0 ? lead[i].on : std::max(lead[i].on, tempo.tick_at(t));
      if (tick <= last_tick) continue;
      events.push_back(bend_event(tick, 0, LeadBendRange, cents));
      last_tick = tick;
    }
    // Back to the band's pitch for the release (the next note's bend, at the same tick, comes after).
    if (last_tick < lead[i].off) events.push_back(bend_event(lead[i].off, 0, LeadBendRange, detune));
  }
}

}  // namespace sonarod::tools
