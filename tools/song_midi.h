// The pieces a test song is written with: timed MIDI events, the Standard MIDI File they make, the
// tempo map that turns ticks into seconds, and the scale and chords the parts are composed in.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/test_song.h"

namespace sonarod::tools {

inline constexpr int TicksPerQuarter = 480;
inline constexpr std::int64_t TicksPerQuaver = TicksPerQuarter / 2;

struct Event {
  std::int64_t tick;
  int order;  // at one tick: note-offs (0) before set-up (1) before note-ons (2)
  std::vector<std::uint8_t> bytes;
};

void add_note(std::vector<Event>& events, int channel, int note, int velocity, std::int64_t on,
              std::int64_t off);

// The tempo of the song from tick 0: microseconds per crotchet from each change on, as tempo meta
// events write it, so that the seconds computed here are the ones a player plays.
class TempoMap {
 public:
  struct Change {
    std::int64_t tick;
    std::uint32_t us_per_quarter;
  };
  explicit TempoMap(std::vector<Change> changes);  // the first at tick 0, in tick order

  double seconds_at(std::int64_t tick) const;
  // The tick at or before `seconds` (the inverse of seconds_at, rounded down).
  std::int64_t tick_at(double seconds) const;
  // Seconds per tick around `tick`.
  double seconds_per_tick(std::int64_t tick) const;
  const std::vector<Change>& changes() const { return changes_; }

 private:
  std::vector<Change> changes_;
  std::vector<double> change_seconds_;
};

// The tempo map of a recipe's curve over `beats` beats of `beat_ticks` ticks, with a change at
// every beat (one change only when steady); `melody_beats` is where the melody ends (a ritardando
// ends there, a fermata sits in the middle of it). Random swings come from `seed`.
TempoMap tempo_map_of(const SongRecipe& recipe, std::int64_t beat_ticks, int beats, int melody_beats,
                      unsigned seed);

// A format-0 file of the events (sorted here) after the tempo map's meta events.
std::vector<std::uint8_t> midi_file_of(std::vector<Event> events, const TempoMap& tempo);

// Degrees of the major scale in semitones: the note of a scale degree above (or below) a tonic.
int note_of_degree(int tonic, int degree);

// Sets a channel's pitch-bend range (RPN 0) and bends it by `cents` from tick 0.
void add_bend_setup(std::vector<Event>& events, int channel, int range_semitones, double cents);
// A pitch-bend event of `cents` on a channel whose range is `range_semitones`.
Event bend_event(std::int64_t tick, int channel, int range_semitones, double cents);

}  // namespace sonarod::tools
