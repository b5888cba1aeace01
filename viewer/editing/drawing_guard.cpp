#include "viewer/editing/drawing_guard.h"

#include <cstdio>

namespace sonarod::viewer {

DrawingGuard::DrawingGuard(Session& session, DrawingHistory& history, platform::Dialogs& dialogs,
                           const DrawingHooks& hooks, RecoveryTimer& timer)
    : session_(session), history_(history), dialogs_(dialogs), hooks_(hooks), timer_(timer) {}

bool DrawingGuard::modified() const {
  return session_.playback != PlaybackState::NoFile && history_.modified();
}

bool DrawingGuard::may_discard() {
  if (!modified()) return true;
  platform::Question question;
  question.text = session_.recording.drawing_path + common::translated(UnsavedDrawingText);
  question.buttons = {common::translated(SaveButtonText), common::translated(DiscardButtonText),
                      common::translated(CancelButtonText)};
  question.default_button = 0;
  question.cancel_button = 2;
  switch (dialogs_.ask(question)) {
    case 0:
      return save();  // a failed save has shown its message and keeps the drawing
    case 1:
      timer_.stop();
      discard_recovery();
      return true;
    default:
      return false;
  }
}

bool DrawingGuard::history_changed() {
  const bool now_modified = modified();
  if (now_modified) {
    if (!timer_.active()) timer_.start();
  } else {
    timer_.stop();
    discard_recovery();
  }
  return now_modified;
}

void DrawingGuard::write_recovery_file() {
  if (!modified() || !recording_identity_) return;
  // The copy is taken here; the checksums and the file are the writer thread's work.
  writer_.write(recovery_path(session_.recording.drawing_path), *recording_identity_, drawing_file_bytes(session_));
  recovery_written_ = true;
}

void DrawingGuard::keep_in_recovery_file() {
  timer_.stop();
  write_recovery_file();
  writer_.wait_until_idle();
}

void DrawingGuard::discard_recovery() {
  if (!recovery_written_) return;
  writer_.remove(recovery_path(session_.recording.drawing_path));
  recovery_written_ = false;
}

void DrawingGuard::forget_recording() {
  timer_.stop();
  recording_identity_.reset();
  recovery_written_ = false;
}

void DrawingGuard::recording_opened(const std::string& path) {
  recording_identity_ = identify_recording(path, session_.recording.frame_count);
}

void DrawingGuard::offer_recovery() {
  if (!recording_identity_) return;
  const std::string path = recovery_path(session_.recording.drawing_path);
  std::string drawing;
  switch (read_recovery_file(path, *recording_identity_, drawing)) {
    case RecoveryCheck::Missing:
      return;
    case RecoveryCheck::Corrupt:
      dialogs_.message(path + common::translated(RecoveryCorruptText));
      return;
    case RecoveryCheck::OtherRecording:
      dialogs_.message(path + common::translated(RecoveryOtherRecordingText));
      return;
    case RecoveryCheck::Taken:
      break;
  }
  if (drawing == drawing_file_bytes(session_)) {
    std::remove(path.c_str());  // the drawing file holds it already: nothing to offer
    return;
  }
  platform::Question question;
  question.text = session_.recording.drawing_path + common::translated(RecoveryOfferText);
  question.buttons = {common::translated(RestoreButtonText), common::translated(DropRecoveryButtonText)};
  // Esc restores too: nothing is lost that way, and the restoring is one step that undo takes back.
  question.default_button = 0;
  question.cancel_button = 0;
  if (dialogs_.ask(question) == 1) {
    std::remove(path.c_str());
    return;
  }
  history_.apply_as_one_step("restore", [&] { apply_drawing_bytes(session_, drawing, hooks_); });
  recovery_written_ = true;  // the file holds this drawing; a save or a discard removes it
}

bool DrawingGuard::save() {
  if (!save_drawing(session_, hooks_)) return false;
  history_.mark_saved();  // no unsaved changes: the recovery file goes
  return true;
}

bool DrawingGuard::load() {
  bool loaded = false;
  history_.apply_as_one_step("load", [&] { loaded = load_drawing(session_, hooks_); });
  if (loaded) history_.mark_saved();
  return loaded;
}

}  // namespace sonarod::viewer
