/*
 * Fills the recording from its cache or else by analysis, normalising before the cache is written
 * so that a later cache read needs no such step.
 */
#include "viewer/session/open_recording.h"

#include "platform/message_sink.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/analysis/loudness.h"

namespace sonarod::viewer {

LevelsOutcome load_levels(Recording& recording, const std::string& path, const LevelsOptions& options) {
  if (read_cache(path, recording)) return LevelsOutcome::FromCache;
  if (!analyze_wav(path, recording, options.progress, options.threads, options.cancel)) {
    // A false result covers both stopping and refusal; the flag, when given, decides which is
    // reported.
    return options.cancel != nullptr && options.cancel->load() ? LevelsOutcome::Cancelled : LevelsOutcome::Refused;
  }
  normalize_levels(recording);
  if (!write_cache(path, recording, options.use_fallback_cache)) {
    platform::show_message(CacheNotSavedMessage);
    return LevelsOutcome::CacheNotSaved;
  }
  return LevelsOutcome::Analysed;
}

}  // namespace sonarod::viewer
