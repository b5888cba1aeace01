/*
 * Chooses between the levels a recording already has and a second analysis at its estimated
 * tuning. A found estimate is stored in the recording, so a later call skips the estimating. The
 * returned reference points into `recording` or `own`, so both must outlive its use.
 */
#include "viewer/opening/draft_levels.h"

#include <cmath>
#include <optional>
#include <string>

#include "viewer/analysis/frame_analysis.h"
#include "viewer/analysis/loudness.h"
#include "viewer/analysis/tuning.h"

namespace sonarod::viewer {

const FrameTable<float>& levels_at_own_tuning(Recording& recording, std::unique_ptr<Recording>& own,
                                              FrameSpan span) {
  if (!recording.tuning_cents && !recording.path.empty()) {
    std::string unread;
    const std::optional<TuningEstimate> estimate = estimate_recording_tuning(recording.path, unread);
    if (estimate && estimate->found()) recording.tuning_cents = estimate->cents;
  }
  if (!recording.tuning_cents || recording.path.empty()) return recording.levels;
  const ReferencePitch wanted = ReferencePitch::from_cents(*recording.tuning_cents);
  // A difference of exactly 5 cents still keeps the existing levels.
  if (std::abs(wanted.cents() - recording.reference.cents()) <= DraftTuningToleranceCents) return recording.levels;
  if (!own) own = std::make_unique<Recording>();
  own->path = recording.path;
  own->frame_count = 1;
  // Refusals are the opening's to report: the file opened a moment ago.
  if (!analyze_recording(recording.path, *own, {}, 0, nullptr, wanted, span) ||
      own->frame_count != recording.frame_count) {
    // A failed analysis may have left `own` partly written, so its levels are not returned.
    own->path.clear();
    return recording.levels;
  }
  normalize_levels(*own);
  return own->levels;
}

}  // namespace sonarod::viewer
