#include "viewer/opening/open_recording.h"

#include "common/translated_text.h"
#include "platform/files/message_sink.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/analysis/companion_file.h"
#include "viewer/analysis/loudness.h"

namespace sonarod::viewer {

LevelsOutcome load_levels(Recording& recording, const std::string& path, const LevelsOptions& options) {
  if (read_cache(path, recording)) return LevelsOutcome::FromCache;
  if (!analyze_recording(path, recording, options.progress, options.threads, options.cancel)) {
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
  session.notify(SessionChange::FileOpened);
}

LevelsOutcome open_recording(Session& session, const std::string& path, const LevelsOptions& options,
                             const OpeningSteps& steps) {
  session.reset_file_state();
  const LevelsOutcome outcome = load_levels(session.recording, path, options);
  if (levels_loaded(outcome)) {
    complete_opening(session, path, steps);
  } else {
    session.reset_file_state();
  }
  return outcome;
}

}  // namespace sonarod::viewer
