#include "viewer/analysis/melody_choir.h"

#include <cstddef>

namespace sonarod::viewer {

void drop_choir_glimpses(std::vector<DraftNote>& pieces, const ChoirGlimpses& glimpses) {
  auto length = [&](std::size_t i) { return pieces[i].last_frame - pieces[i].first_frame + 1; };
  auto adjacent = [&](std::size_t i, std::size_t j) { return pieces[i].last_frame + 1 == pieces[j].first_frame; };
  // A piece that touches a piece of its own note is part of a note sung again: it stays.
  auto repeated = [&](std::size_t i) {
    return (i > 0 && pieces[i - 1].column == pieces[i].column && adjacent(i - 1, i)) ||
           (i + 1 < pieces.size() && pieces[i + 1].column == pieces[i].column && adjacent(i, i + 1));
  };
  std::vector<DraftNote> kept;
  kept.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool under_held_note = i > 0 && i + 1 < pieces.size() && !kept.empty() && kept.back() == pieces[i - 1] &&
                                 pieces[i + 1].column == pieces[i - 1].column && adjacent(i - 1, i) &&
                                 adjacent(i, i + 1) && !repeated(i) && length(i) < glimpses.join_frames &&
                                 pieces[i - 1].column - pieces[i].column >= glimpses.join_below;
    if (under_held_note) {
      kept.back().last_frame = pieces[i + 1].last_frame;
      ++i;  // the piece after it is now part of the one before
      continue;
    }
    if (length(i) < glimpses.min_frames && !repeated(i)) continue;
    kept.push_back(pieces[i]);
  }
  pieces = std::move(kept);
}

}  // namespace sonarod::viewer
