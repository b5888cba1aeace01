// The opening of a recording in the window, step by step, without Qt: the unsaved-changes question,
// the levels from the cache or the analysis (in the busy mode, on the window's worker, into a
// recording of their own), the messages, then, only once the levels are there, the reset of the
// file that was open, the drawing file beside the recording, the transport made ready, the recent
// files, the recovery offer. A recording that cannot be opened leaves the open one, its drawing,
// its undo steps and its place as they were. The window supplies what is its own through
// OpeningParts; the drawing's safety is the DrawingGuard's. The views follow the session's notices
// (FileReset when the new recording replaces the open one, FileOpened once it is there).
//
// On the user-interface thread. While the levels come (the busy mode), the parts' run_levels lets
// the window's event loop go on; the busy mode's listeners refuse every command meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/editing/drawing_guard.h"
#include "viewer/editing/drawing_history.h"
#include "viewer/opening/busy_mode.h"
#include "viewer/opening/open_recording.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// What the levels step gave: its outcome and the messages it collected on the worker, which are
// shown once the busy mode is over.
struct LevelsRun {
  LevelsOutcome outcome = LevelsOutcome::Refused;
  std::vector<std::string> messages;
};

// What an opening needs of the window; every member is called on the user-interface thread.
struct OpeningParts {
  // Brings the levels of the recording at the path into the recording and returns when done.
  std::function<LevelsRun(Recording&, const std::string& path)> run_levels;
  std::function<void(const std::string&)> show_message;
  // Before the levels come: a recording that plays is paused, so it keeps its place.
  std::function<void()> pause_playback;
  // After a failed opening: the controls as they were before it (the progress text gone).
  std::function<void()> show_unchanged;
  // Closing was asked for while the levels came: the window closes now instead of going on.
  std::function<bool()> close_requested;
  std::function<void()> close;
  // The steps of complete_opening, taken when the levels are there (the transport told the file's
  // name first).
  std::function<OpeningSteps(const std::string& path)> opening_steps;
  // The recording at the path is open with its drawing: the recent files, the caption, the
  // drawing's state shown. Called before the recovery offer.
  std::function<void(const std::string& path)> opened;
  // The opening is over (the recovery offer answered): the focus where the user goes on.
  std::function<void()> settled;
};

enum class OpeningEnd {
  Kept,    // the user kept the drawing that was open: nothing changed
  Opened,  // the recording is open
  Failed,  // refused, cancelled or not cached: what was open stays open
  Closed,  // closing was asked for while the levels came; the window was asked to close
};

class OpeningWorkflow {
 public:
  // `busy` is the window's one busy mode, switched on while the levels come.
  OpeningWorkflow(Session& session, DrawingHistory& history, DrawingGuard& guard, BusyMode& busy,
                  OpeningParts parts);

  bool busy() const { return busy_.busy(); }

  // Opens the recording at `path`; every opening takes this path (the open dialog, a dropped file,
  // the recent files, the start file).
  OpeningEnd open(const std::string& path);

 private:
  Session& session_;
  DrawingHistory& history_;
  DrawingGuard& guard_;
  BusyMode& busy_;
  OpeningParts parts_;
  // The levels of the recording being opened, made once like the session's; they take the place of
  // the session's only when the opening succeeds.
  std::unique_ptr<Recording> incoming_ = std::make_unique<Recording>();
};

}  // namespace sonarod::viewer
