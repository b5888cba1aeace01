#include "viewer/opening/opening_workflow.h"

namespace sonarod::viewer {
namespace {

void call(const std::function<void()>& part) {
  if (part) part();
}

}  // namespace

OpeningWorkflow::OpeningWorkflow(Session& session, DrawingHistory& history, DrawingGuard& guard, BusyMode& busy,
                                 OpeningParts parts)
    : session_(session), history_(history), guard_(guard), busy_(busy), parts_(std::move(parts)) {}

OpeningEnd OpeningWorkflow::open(const std::string& path) {
  if (!guard_.may_discard()) return OpeningEnd::Kept;
  guard_.forget_recording();
  session_.reset_file_state();
  history_.clear();

  LevelsRun levels;
  {
    // The worker writes the recording meanwhile: no command, no mouse on the graph, no drawing.
    const BusyMode::Scope busy = busy_.enter();
    levels = parts_.run_levels(session_.recording, path);
  }
  const bool closing = parts_.close_requested && parts_.close_requested();
  if (!levels_loaded(levels.outcome)) {
    // Refused, cancelled or not cached: back to the no-file state, as after a refused file.
    session_.reset_file_state();
    for (const std::string& message : levels.messages) parts_.show_message(message);
    call(parts_.show_no_file);
    if (closing) {
      call(parts_.close);
      return OpeningEnd::Closed;
    }
    return OpeningEnd::Failed;
  }
  for (const std::string& message : levels.messages) parts_.show_message(message);
  if (closing) {
    call(parts_.close);
    return OpeningEnd::Closed;
  }
  complete_opening(session_, path, parts_.opening_steps ? parts_.opening_steps(path) : OpeningSteps{});
  history_.clear();  // the drawing from the file is the saved drawing
  guard_.recording_opened(path);
  if (parts_.opened) parts_.opened(path);
  guard_.offer_recovery();
  call(parts_.settled);
  return OpeningEnd::Opened;
}

}  // namespace sonarod::viewer
