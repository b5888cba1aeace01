// The parts of a test song around its lead: the accompaniment of a solo or a band, the drum kit,
// the lower voices of an ensemble, and the pitch bend that gives the lead its expression and
// detunes the band.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "tools/song_midi.h"

namespace sonarod::tools {

// The song's harmony: the tonic of the accompaniment (in octave 3) and the roots of its four-chord
// progression as scale degrees, one chord a bar.
struct Harmony {
  int tonic = 48;
  const int* progression = nullptr;
  int root_degree(std::int64_t tick, std::int64_t bar_ticks) const { return progression[(tick / bar_ticks) % 4]; }
};

// One note of the lead as written: ticks as played (with any onset offset), the tick of its place
// in the rhythm, pitch and velocity.
struct LeadNote {
  std::int64_t on = 0;
  std::int64_t off = 0;
  std::int64_t nominal_on = 0;
  int note = 0;
  int velocity = 0;
};

// The channels' programs and volumes for the recipe's ensemble (the lead on channel 0, the others
// from channel 1 on), and their reverb sends; drums on channel 9 when the recipe has them.
void add_channel_setup(std::vector<Event>& events, const SongRecipe& recipe);
int melodic_channel_count(const SongRecipe& recipe);
bool has_drums(const SongRecipe& recipe);

// Piano (or electric piano) chords and bass following the metre, over `bars` bars; the velocities
// and the bass's fifths are drawn from `random`.
void add_accompaniment(std::vector<Event>& events, const SongRecipe& recipe, const Harmony& harmony, int bars,
                       std::mt19937& random);

// Kick, snare and closed hi-hat on channel 10, following the metre.
void add_drums(std::vector<Event>& events, const Metre& metre, int bars);

// The ensemble's voices below the lead: on every note of the lead, each voice takes the highest
// tone of the bar's chord a third or more below the voice above it, the lowest voice of three or
// more the chord's root. Returns the pitch of the voice just below the lead on every lead note.
std::vector<int> add_lower_voices(std::vector<Event>& events, const SongRecipe& recipe, const Harmony& harmony,
                                  const std::vector<LeadNote>& lead);

// The pitch bend of every melodic channel: the detuning, and on the lead its vibrato and slides.
void add_pitch_bends(std::vector<Event>& events, const SongRecipe& recipe, const TempoMap& tempo,
                     const std::vector<LeadNote>& lead, std::mt19937& random);

}  // namespace sonarod::tools
