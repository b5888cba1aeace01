/*
 * Merges runs of one note parted by a short rest when the dip across it is shallow compared with
 * the dips inside the longer runs. held_dip_db supplies that measure, bridge_short_rests joins the
 * runs and records the rests it closed, and join_across_rests takes such records to rejoin note
 * pieces that meet there.
 */
#include "viewer/analysis/melody_rest_bridge.h"

#include <algorithm>
#include <cmath>

namespace sonarod::viewer {

float held_dip_db(const std::vector<NoteSpan>& runs, const SpanStrength& strength, const RestBridge& bridge) {
  std::vector<float> dips;
  for (const NoteSpan& run : runs) {
    // A run needs at least one frame beyond the skipped attack, or there would be no dip to judge.
    if (run.last - run.first + 1 < std::max(bridge.min_run_frames, bridge.skip_frames + 1)) continue;
    const std::vector<float> level = strength(run);
    // The highest strength after each frame, so that every frame's dip is found in one sweep back.
    std::vector<float> after(level.size());
    float highest = level.back();
    for (std::size_t i = level.size(); i-- > 0;) after[i] = highest = std::max(highest, level[i]);
    highest = level.front();
    float deepest = 0.0f;
    for (std::size_t i = 0; i < level.size(); ++i) {
      highest = std::max(highest, level[i]);
      // Measuring from the lower of the two peaks makes a plain decay count as no dip. A frame at
      // 48 dB with peaks of 60 before and 58 after dips by 10.
      if (int(i) >= bridge.skip_frames) deepest = std::max(deepest, std::min(highest, after[i]) - level[i]);
    }
    dips.push_back(deepest);
  }
  if (dips.empty()) return 0.0f;
  // With quantile 0.75, eight dips give index 6; the cap keeps a quantile of 1 inside the list.
  const std::size_t at = std::min(dips.size() - 1, std::size_t(bridge.quantile * float(dips.size())));
  std::nth_element(dips.begin(), dips.begin() + std::ptrdiff_t(at), dips.end());
  return dips[at];
}

namespace {

// Whether the strength of `span` frame by frame rises by `step_db` from one frame to the next out
// of the rest that ends before frame `back_from` (from the frame before it on).
bool rises_suddenly(const NoteSpan& span, int back_from, int rest_first, const SpanStrength& frame_strength,
                    float step_db) {
  const std::vector<float> level = frame_strength(span);
  auto at = [&](int f) { return level[std::size_t(f - span.first)]; };
  // The clamps keep both f and f + 1 inside the span.
  for (int f = std::max(span.first, rest_first - 1); f <= std::min(span.last - 1, back_from); ++f)
    if (at(f + 1) - at(f) >= step_db) return true;
  return false;
}

}  // namespace

std::vector<NoteSpan> bridge_short_rests(const std::vector<NoteSpan>& runs, const RestBridge& bridge,
                                         const SpanStrength& strength, std::vector<NoteSpan>& bridged,
                                         const SpanStrength* frame_strength) {
  if (bridge.max_gap_frames <= 0 || bridge.held_dip_share <= 0.0f) return runs;
  std::vector<NoteSpan> joined;
  // Measured once on the runs as given, so joins do not shift the threshold. Without a long run it
  // is 0, and only a rest whose lowest strength exceeds one side's highest can pass.
  const float deepest = bridge.held_dip_share * held_dip_db(runs, strength, bridge);
  for (const NoteSpan& run : runs) {
    if (!joined.empty()) {
      NoteSpan& last = joined.back();
      const int gap = run.first - last.last - 1;
      if (last.note == run.note && gap >= 1 && gap <= bridge.max_gap_frames) {
        // The earlier run may already be a joined one, so a note broken by several rests can grow
        // back piece by piece.
        const NoteSpan candidate{last.first, run.last, run.note};
        const std::vector<float> level = strength(candidate);
        auto at = [&](int f) { return level[std::size_t(f - candidate.first)]; };
        float before = at(candidate.first), trough = at(last.last + 1), after = at(run.first);
        for (int f = candidate.first; f <= last.last; ++f) before = std::max(before, at(f));
        for (int f = last.last + 1; f < run.first; ++f) trough = std::min(trough, at(f));
        for (int f = run.first; f <= run.last; ++f) after = std::max(after, at(f));
        // A held note played again: a sudden rise out of a rest after a note of its own length.
        const bool again = frame_strength != nullptr && bridge.again_rise_db > 0.0f &&
                           last.last - last.first + 1 >= bridge.min_run_frames &&
                           rises_suddenly(candidate, run.first, last.last + 1, *frame_strength, bridge.again_rise_db);
        // Closeness to one side is enough. With a held dip of 5 and a share of 1.8 the limit is 9:
        // levels of 60 before, 45 in the rest and 50 after pass on the second test.
        if ((before - trough < deepest || after - trough < deepest) && !again) {
          bridged.push_back({last.last + 1, run.first - 1, run.note});
          last = candidate;
          continue;
        }
      }
    }
    joined.push_back(run);
  }
  return joined;
}

void join_across_rests(std::vector<DraftNote>& pieces, std::size_t from, const std::vector<NoteSpan>& bridged) {
  if (bridged.empty()) return;
  std::size_t kept = from;
  for (std::size_t i = from; i < pieces.size(); ++i) {
    if (i > from) {
      // The list is compacted in place, so the previous note is the last one kept, which may
      // already have been extended.
      DraftNote& last = pieces[kept - 1];
      const bool in_rest = std::any_of(bridged.begin(), bridged.end(), [&](const NoteSpan& rest) {
        return last.last_frame >= rest.first - 1 && last.last_frame <= rest.last + 1;
      });
      if (in_rest && last.column == pieces[i].column && last.last_frame + 1 == pieces[i].first_frame) {
        last.last_frame = pieces[i].last_frame;
        continue;
      }
    }
    pieces[kept++] = pieces[i];
  }
  pieces.resize(kept);
}

}  // namespace sonarod::viewer
