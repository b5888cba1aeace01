// Runs the opening of a recording (its levels from the cache or the analysis) on a worker thread
// while the window's event loop goes on, so that the window keeps painting and Esc or closing can
// cancel it. run() returns when the worker has ended.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "viewer/opening/open_recording.h"

namespace sonarod::viewer {

class AnalysisRunner {
 public:
  struct Result {
    LevelsOutcome outcome = LevelsOutcome::Refused;
    // The messages the opening showed, collected on the worker to be shown on the window's thread.
    std::vector<std::string> messages;
  };

  // `load` brings the levels on the worker; empty: load_levels.
  explicit AnalysisRunner(LevelsLoader load = {});

  // Runs the levels loader for `path` into `recording` on a worker thread; `progress` receives the
  // progress texts on the calling (user-interface) thread. Call on the user-interface thread.
  Result run(Recording& recording, const std::string& path, const std::function<void(const std::string&)>& progress);
  // The reference pitch the levels are made at from the next run on (the recording's tuning is
  // estimated on the worker in every run, for the window to show).
  void set_reference(ReferenceChoice reference) { reference_ = reference; }
  // Asks the running analysis to stop at its next chunk of frames.
  void cancel() { cancel_ = true; }
  bool running() const { return running_; }

 private:
  LevelsLoader load_;
  std::atomic<bool> cancel_{false};
  ReferenceChoice reference_;
  bool running_ = false;
};

}  // namespace sonarod::viewer
