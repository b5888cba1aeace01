/*
 * Compares each note piece with the one before it and removes short, low, much weaker ones that a
 * rest follows. Position and length are checked first, so strengths are requested just for pieces
 * that pass those checks.
 */
#include "viewer/analysis/melody_rest_tail.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

namespace {

// The mean strength of frames first..last of `piece`'s note.
float mean_strength(const DraftNote& piece, int first, int last, const SpanStrength& strength) {
  // The span must hold at least one frame, since the sum is divided by the number of levels.
  const std::vector<float> level = strength({first, last, piece.column - FirstNoteColumn});
  return std::accumulate(level.begin(), level.end(), 0.0f) / float(level.size());
}

}  // namespace

void drop_rest_tails(std::vector<DraftNote>& pieces, const RestTail& tail, const SpanStrength& strength) {
  if (tail.max_frames <= 0 || pieces.size() < 2) return;
  // Which pieces go, judged on the pieces as they are (a dropped piece's neighbours still count).
  std::vector<char> dropped(pieces.size(), 0);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const DraftNote& piece = pieces[i];
    const DraftNote& before = pieces[i - 1];
    const bool after_the_note = piece.first_frame <= before.last_frame + 2 &&
                                before.column - piece.column >= tail.min_below &&
                                piece.last_frame - piece.first_frame + 1 < tail.max_frames;
    // With rest_frames 10, a piece ending at frame 50 needs the next to start at 61 or later.
    const bool rest_follows =
        i + 1 == pieces.size() || pieces[i + 1].first_frame > piece.last_frame + tail.rest_frames;
    if (!after_the_note || !rest_follows) continue;
    // The clamp keeps the ten-frame window inside a shorter note: one over frames 95 to 100 is
    // averaged over its six frames.
    const float note_end =
        mean_strength(before, std::max(before.first_frame, before.last_frame - 9), before.last_frame, strength);
    dropped[i] = note_end - mean_strength(piece, piece.first_frame, piece.last_frame, strength) >= tail.weaker_db;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!dropped[i]) pieces[kept++] = pieces[i];
  pieces.resize(kept);
}

}  // namespace sonarod::viewer
