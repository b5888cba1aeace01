// Opening a recording: bringing the session's levels to those of a WAV file, from its valid
// analysis cache or by analysing it and writing the cache. Plain C++ without Qt; the window runs it
// on a worker thread, the command line runs it directly.
#pragma once

#include <atomic>
#include <string>

#include "viewer/analysis/frame_analysis.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr const char* CacheNotSavedMessage = "データファイルが保存できません. 中止します.";

enum class LevelsOutcome {
  FromCache,      // a valid cache beside the recording was read
  Analysed,       // analysed, normalised and cached
  Refused,        // the reader refused the recording (its message has been shown)
  Cancelled,      // the analysis was cancelled; nothing was written
  CacheNotSaved,  // analysed, but no cache could be written (the message has been shown)
};

struct LevelsOptions {
  // Whether the cache may go to the program folder's fallback file when none can be written
  // beside the recording (the window: yes; the command line: no).
  bool use_fallback_cache = true;
  int threads = 0;  // analysis threads; 0: all cores
  ProgressSink progress;  // the analysis's progress texts, on the analysing thread
  const std::atomic<bool>* cancel = nullptr;  // set to stop the analysis
};

// Expects the no-file state (Session::reset_file_state) and touches nothing but the recording:
// reads the cache of `path` when it is valid; otherwise analyses `path`, normalises the levels
// and writes the cache. On Refused, Cancelled and CacheNotSaved the levels may be partly written:
// the caller returns to the no-file state.
LevelsOutcome load_levels(Recording& recording, const std::string& path, const LevelsOptions& options);

// Whether the levels of `outcome` are there to be shown.
constexpr bool levels_loaded(LevelsOutcome outcome) {
  return outcome == LevelsOutcome::FromCache || outcome == LevelsOutcome::Analysed;
}

}  // namespace sonarod::viewer
