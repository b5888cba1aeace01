/*
 * Fills a recording's levels from a cache or a fresh analysis, then completes the session around
 * them. The reference pitch is settled first, because both the cache lookup and the analysis
 * depend on it. The outcome decides whether the drawing is loaded or the session is emptied again.
 */
#include "viewer/opening/open_recording.h"

#include <cmath>

#include "common/translated_text.h"
#include "platform/files/message_sink.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/analysis/companion_file.h"
#include "viewer/analysis/loudness.h"
#include "viewer/analysis/tuning.h"

namespace sonarod::viewer {

ReferencePitch automatic_reference(const std::optional<double>& tuning_cents) {
  // The sign does not matter: estimates of 2.9 and -2.9 cents both give the default reference,
  // while -3.0 is followed.
  if (!tuning_cents || std::abs(*tuning_cents) < AutomaticReferenceCents) return {};
  return ReferencePitch::from_cents(*tuning_cents);
}

LevelsOutcome load_levels(Recording& recording, const std::string& path, const LevelsOptions& options) {
  if (options.estimate_tuning || options.automatic_reference) {
    // A file that cannot be read is refused, with its message, by the reader below.
    std::string unread;
    const std::optional<TuningEstimate> estimate = estimate_recording_tuning(path, unread);
    if (estimate && estimate->found()) recording.tuning_cents = estimate->cents;
  }
  const ReferencePitch reference =
      options.automatic_reference ? automatic_reference(recording.tuning_cents) : options.reference;
  recording.path = path;
  if (read_cache(path, recording, reference)) return LevelsOutcome::FromCache;
  if (!analyze_recording(path, recording, options.progress, options.threads, options.cancel, reference)) {
    // The analysis reports only failure, so the flag tells the causes apart: once it is set, any
    // failure counts as cancelled.
    return options.cancel != nullptr && options.cancel->load() ? LevelsOutcome::Cancelled
                                                               : LevelsOutcome::Refused;
  }
  normalize_levels(recording);
  if (!write_cache(path, recording, options.use_fallback_cache)) {
    platform::show_message(common::translated(CacheNotSavedMessage));
    return LevelsOutcome::CacheNotSaved;
  }
  return LevelsOutcome::Analysed;
}

void complete_opening(Session& session, const std::string& path, const OpeningSteps& steps) {
  session.recording.drawing_path = companion_path(path, ".sdw");
  load_drawing_at_open(session, steps.drawing);
  if (steps.set_ready) steps.set_ready();
  refresh_levels(session, steps.loudness_applied);
  // Sent last, so that listeners find the drawing step done and the levels refreshed.
  session.notify(SessionChange::FileOpened);
}

LevelsOutcome open_recording(Session& session, const std::string& path, const LevelsOptions& options,
                             const OpeningSteps& steps) {
  session.reset_file_state();
  const LevelsOutcome outcome = load_levels(session.recording, path, options);
  if (levels_loaded(outcome)) {
    complete_opening(session, path, steps);
  } else {
    // A failed load can leave the path, a tuning or partial levels behind. The recording that was
    // open before the call is not brought back.
    session.reset_file_state();
  }
  return outcome;
}

}  // namespace sonarod::viewer
