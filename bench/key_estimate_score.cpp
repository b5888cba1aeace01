// How often the score's key estimate names the key of a test song from its melody alone (the lead,
// weighted by how long each note sounds; the chords and bass are left out, as a transcriber often
// draws only the tune). The songs are composed in a major key on a random tonic; the estimate uses
// published profiles and a fixed allowance for notes outside the scale; nothing in it was fitted to
// the songs (the profile was chosen among three published ones looking at sets 0–9).
//   key_estimate_score [SETS]   sets 0 .. SETS − 1 of 12 songs each (default 10)
// Prints, per set and in all: keys right, the relative minor named instead (the key signature and
// the spelling are still right), the dominant or subdominant named instead, other keys.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "converter/core/score_notation.h"
#include "tools/test_song.h"

int main(int argc, char** argv) {
  const int sets = argc > 1 ? std::atoi(argv[1]) : 10;
  int total = 0;
  int right_all = 0;
  int relative_all = 0;
  int neighbour_all = 0;
  for (int set = 0; set < sets; ++set) {
    int right = 0;
    int relative = 0;
    int neighbour = 0;
    int songs = 0;
    for (const auto& recipe : sonarod::tools::measured_song_recipes(set)) {
      const sonarod::tools::TestSong song = sonarod::tools::compose_song(recipe);
      std::array<double, 12> durations{};
      for (const auto& note : song.melody) durations[std::size_t(note.midi_note % 12)] += note.end_s - note.onset_s;
      const sonarod::converter::Key key = sonarod::converter::estimate_key(durations);
      const sonarod::converter::Key truth{song.tonic_class, false};
      ++songs;
      if (key == truth) {
        ++right;
      } else if (key.minor && key.fifths() == truth.fifths()) {
        ++relative;
      } else if (!key.minor && std::abs(key.fifths() - truth.fifths()) == 1) {
        ++neighbour;
      }
    }
    std::printf("set %d: %d/%d right, %d relative minor, %d dominant or subdominant, %d other\n", set, right, songs,
                relative, neighbour, songs - right - relative - neighbour);
    total += songs;
    right_all += right;
    relative_all += relative;
    neighbour_all += neighbour;
  }
  std::printf("all: %d/%d right (%.1f %%), %d relative minor, %d dominant or subdominant, %d other; "
              "key signature right %d/%d (%.1f %%)\n",
              right_all, total, 100.0 * right_all / total, relative_all, neighbour_all,
              total - right_all - relative_all - neighbour_all, right_all + relative_all, total,
              100.0 * (right_all + relative_all) / total);
  return 0;
}
