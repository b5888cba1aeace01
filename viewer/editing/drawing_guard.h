// Keeps the open drawing safe, without Qt: the unsaved-changes question before the drawing is
// replaced or closed, the recovery file written a while after the first unsaved change and removed
// once the drawing is saved again (or thrown away), and the recovery file's offer when a recording
// opens. The history (DrawingHistory) says whether the drawing differs from its file; the guard
// asks the user through platform::Dialogs and writes through the RecoveryWriter thread.
//
// On the user-interface thread; the window tells it every change of the history
// (history_changed) and starts and stops nothing itself but through the RecoveryTimer.
#pragma once

#include <optional>
#include <string>

#include "common/translated_text.h"
#include "platform/files/dialogs.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/drawing_history.h"
#include "viewer/editing/recovery_file.h"
#include "viewer/editing/recovery_writer.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// The question before a drawing with unsaved changes is replaced or closed (after the drawing
// file's path), and its buttons: save, discard, cancel.
inline constexpr const char* UnsavedDrawingText =
    SONAROD_TEXT("Messages", "  の変更は保存されていません. 保存しますか?");
inline constexpr const char* SaveButtonText = SONAROD_TEXT("Messages", "保存する");
inline constexpr const char* DiscardButtonText = SONAROD_TEXT("Messages", "保存しない");
inline constexpr const char* CancelButtonText = SONAROD_TEXT("Messages", "キャンセル");
// The buttons of the question that offers a recovered drawing.
inline constexpr const char* RestoreButtonText = SONAROD_TEXT("Messages", "復元する");
inline constexpr const char* DropRecoveryButtonText = SONAROD_TEXT("Messages", "破棄する");
// The recovery file is written this long after the first unsaved change, and then again at most this
// often while the changes go on.
inline constexpr int RecoveryDelayMs = 3000;

// The single-shot timer after which the recovery file is written (RecoveryDelayMs); the window's
// is a QTimer, a test's may be a flag.
class RecoveryTimer {
 public:
  virtual ~RecoveryTimer() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
};

class DrawingGuard {
 public:
  // `hooks` are those the drawing file operations call (kept by reference: the window fills them).
  DrawingGuard(Session& session, DrawingHistory& history, platform::Dialogs& dialogs, const DrawingHooks& hooks,
               RecoveryTimer& timer);

  // A recording is open and its drawing differs from its drawing file.
  bool modified() const;

  // Whether the drawing may be thrown away: true when it has no unsaved changes, or when the user
  // answers "保存する" (and the save succeeds) or "保存しない" (the recovery file is removed); false for
  // "キャンセル", with everything left as it was.
  bool may_discard();

  // After every change of the history: while modified the recovery timer runs (not restarted by
  // later changes, so one write every RecoveryDelayMs while the editing goes on); otherwise it
  // stops and the recovery file this guard wrote is removed. Returns modified().
  bool history_changed();

  // Hands a copy of the drawing to the writer thread when there are unsaved changes (the recovery
  // timer's end).
  void write_recovery_file();
  // Before a close nobody answers: the unsaved drawing into its recovery file, complete on return.
  void keep_in_recovery_file();
  // The timer stops for good (the window closes).
  void stop() { timer_.stop(); }
  // Waits until the recovery writer has done every write and removal asked of it.
  void finish_recovery_jobs() { writer_.wait_until_idle(); }

  // --- The opening of a recording ------------------------------------------------------------------
  // The drawing of the recording that was open is no longer this guard's (the opening's reset).
  void forget_recording();
  // The recording at `path` is open with its drawing: identifies it for the recovery file.
  void recording_opened(const std::string& path);
  // Offers the recovery file of the open drawing: "復元する" (also Esc) restores it as one undo step,
  // "破棄する" removes it; a corrupt file or another recording's is named in a message and left.
  void offer_recovery();

  // --- The drawing file ----------------------------------------------------------------------------
  // Saves (loads) the drawing file; then the drawing is the saved one and the recovery file goes.
  bool save();
  bool load();

  RecoveryWriter& writer() { return writer_; }

 private:
  // Removes the recovery file when this guard wrote one.
  void discard_recovery();

  Session& session_;
  DrawingHistory& history_;
  platform::Dialogs& dialogs_;
  const DrawingHooks& hooks_;
  RecoveryTimer& timer_;
  RecoveryWriter writer_;
  std::optional<RecordingIdentity> recording_identity_;  // of the open recording
  bool recovery_written_ = false;  // this guard wrote the open drawing's recovery file
};

}  // namespace sonarod::viewer
