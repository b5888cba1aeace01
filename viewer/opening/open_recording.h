// Opening a recording: bringing the session's levels to those of a recording, from its valid
// analysis cache or by analysing it and writing the cache, then the drawing beside it. Plain C++
// without Qt: the window runs load_levels on a worker thread and complete_opening on its own; the
// command line and the tests run it all directly.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "common/translated_text.h"
#include "viewer/analysis/frame_analysis.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/session/reference_pitch.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr const char* CacheNotSavedMessage =
    SONAROD_TEXT("Messages", "データファイルが保存できません. 中止します.");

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
  int threads = 0;                            // analysis threads; 0: all cores
  ProgressSink progress;                      // the analysis's progress texts, on the analysing thread
  const std::atomic<bool>* cancel = nullptr;  // set to stop the analysis
  // The reference pitch (A4) the levels are made at. When `automatic_reference`, the recording's
  // own tuning instead, once estimated at least AutomaticReferenceCents from 440 Hz (closer, the
  // levels and cache stay those of 440 Hz).
  ReferencePitch reference;
  bool automatic_reference = false;
  // Whether the recording's tuning is estimated (into the recording's tuning_cents); always when
  // the reference is automatic.
  bool estimate_tuning = false;
};

// How far from 440 Hz a recording's estimated tuning must be for the automatic reference to move.
inline constexpr double AutomaticReferenceCents = 3.0;

// The reference pitch of the automatic choice for a recording whose tuning was estimated (or not).
ReferencePitch automatic_reference(const std::optional<double>& tuning_cents);

// Expects the no-file state (Session::reset_file_state) and touches nothing but the recording:
// estimates its tuning when asked, reads the cache of `path` when it is valid for the reference
// pitch; otherwise analyses `path` at that reference, normalises the levels and writes the cache. On Refused, Cancelled and CacheNotSaved the levels may be partly written:
// the caller returns to the no-file state.
LevelsOutcome load_levels(Recording& recording, const std::string& path, const LevelsOptions& options);

// What brings the levels of an opening: load_levels, or a stand-in a test controls.
using LevelsLoader = std::function<LevelsOutcome(Recording&, const std::string&, const LevelsOptions&)>;

// Whether the levels of `outcome` are there to be shown.
constexpr bool levels_loaded(LevelsOutcome outcome) {
  return outcome == LevelsOutcome::FromCache || outcome == LevelsOutcome::Analysed;
}

// What the opening needs of the window once the levels are there.
struct OpeningSteps {
  DrawingHooks drawing;             // for loading the drawing beside the recording
  std::function<void()> set_ready;  // the transport's ready state (playback Ready, controls on)
  bool loudness_applied = false;    // the loudness correction is switched on
};

// After load_levels has brought the levels: names the drawing file beside the recording and loads
// it when it exists, makes the transport ready, and shows the levels with or without the loudness
// correction; then the FileOpened notice. On the user-interface thread.
void complete_opening(Session& session, const std::string& path, const OpeningSteps& steps);

// The whole opening on the calling thread: the no-file state, the levels, then complete_opening;
// after a failure the no-file state again.
LevelsOutcome open_recording(Session& session, const std::string& path, const LevelsOptions& options,
                             const OpeningSteps& steps);

}  // namespace sonarod::viewer
