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
  call(parts_.pause_playback);

  Recording& incoming = *incoming_;
  incoming.levels.fill(ResetLevel);
  incoming.frame_count = 1;
  incoming.file_size_bytes = 0;
  incoming.cache_path.clear();
  incoming.drawing_path.clear();
  incoming.reference = ReferencePitch{};
  incoming.tuning_cents.reset();
  LevelsRun levels;
  {
    // The worker writes the incoming levels meanwhile: no command, no mouse on the graph, no drawing.
    const BusyMode::Scope busy = busy_.enter();
    levels = parts_.run_levels(incoming, path);
  }
  const bool closing = parts_.close_requested && parts_.close_requested();
  if (!levels_loaded(levels.outcome)) {
    // Refused, cancelled or not cached: the recording that was open stays as it was.
    for (const std::string& message : levels.messages) parts_.show_message(message);
    call(parts_.show_unchanged);
    if (closing) {
      call(parts_.close);
      return OpeningEnd::Closed;
    }
    return OpeningEnd::Failed;
  }
  // The levels are there: the open recording gives way to the new one.
  guard_.forget_recording();
  session_.reset_file_state();
  history_.clear();
  Recording& recording = session_.recording;
  recording.levels.swap(incoming.levels);
  recording.frame_count = incoming.frame_count;
  recording.file_size_bytes = incoming.file_size_bytes;
  recording.cache_path = incoming.cache_path;
  recording.path = incoming.path;
  recording.reference = incoming.reference;
  recording.tuning_cents = incoming.tuning_cents;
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
