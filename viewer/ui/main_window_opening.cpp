// The main window's part in opening a recording: the open dialog, opening a file again at another
// reference pitch, and what the opening workflow asks of the window (the analysis on the worker,
// messages, the transport and the caption, the tuning shown once the recording is open).
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <mutex>
#include <thread>

#include "common/translated_text.h"
#include "platform/files/message_sink.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/recent_files_menu.h"
#include "viewer/ui/transport_bar.h"
#include "viewer/ui/tuning_status.h"
#include "viewer/ui/view_menu.h"

namespace sonarod::viewer {

void MainWindow::open_recording() {
  const std::optional<std::string> chosen =
      dialogs_->open_file({open_dialog_.folder(), common::translated(open_dialog_.filter.c_str())});
  if (!chosen) return;  // cancelled: a file that was open stays open
  open_file(*chosen);
}

void MainWindow::open_file(const std::string& path) {
  if (opening_->open(path) != OpeningEnd::Kept) open_dialog_.chosen_file = path;
  next_reference_.reset();
}

void MainWindow::analyse_again(std::optional<ReferenceChoice> reference) {
  if (session_.playback == PlaybackState::NoFile || session_.recording.path.empty()) return;
  next_reference_ = reference;
  open_file(std::string(session_.recording.path));
}

void MainWindow::run_while_busy(const std::function<void()>& job) {
  std::vector<std::string> messages;
  {
    const BusyMode::Scope busy = busy_.enter();
    QEventLoop loop;
    QObject receiver;  // on this thread: the worker posts its end to it
    std::mutex messages_mutex;
    const platform::MessageSink previous = platform::set_message_sink([&](const std::string& text) {
      const std::lock_guard lock(messages_mutex);
      messages.push_back(text);
    });
    std::thread worker([&] {
      job();
      QMetaObject::invokeMethod(&receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    QCoreApplication::removePostedEvents(&receiver, QEvent::MetaCall);
    platform::set_message_sink(previous);
  }
  for (const std::string& text : messages) dialogs_->message(text);
  if (close_after_analysis_) {
    close_after_analysis_ = false;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
  }
}

OpeningParts MainWindow::opening_parts() {
  OpeningParts parts;
  parts.run_levels = [this](Recording& recording, const std::string& path) {
    analysis_.set_reference(next_reference_.value_or(view_menu_->reference_choice()));
    AnalysisRunner::Result result =
        analysis_.run(recording, path, [this](const std::string& text) { transport_bar_->show_progress(text); });
    return LevelsRun{result.outcome, std::move(result.messages)};
  };
  parts.show_message = [this](const std::string& text) { dialogs_->message(text); };
  parts.pause_playback = [this] {
    if (session_.playback == PlaybackState::Playing) transport().toggle_pause();
  };
  parts.show_unchanged = [this] { transport().show_model(); };
  parts.close_requested = [this] { return close_after_analysis_; };
  parts.close = [this] { close(); };
  parts.opening_steps = [this](const std::string& path) {
    transport().set_file_name(path);
    OpeningSteps steps;
    steps.drawing = drawing_hooks_;
    steps.set_ready = [this] { transport().set_ready(); };
    steps.loudness_applied = view_menu_->loudness_applied();
    return steps;
  };
  parts.opened = [this](const std::string& path) {
    recent_files_->add(path);
    // "[*]" shows as a leading "*" while the drawing has unsaved changes.
    setWindowTitle("[*]SonaroD - " + QFileInfo(QString::fromStdString(path)).fileName());
    safety_->drawing_changed();
    tuning_status_->show_recording(session_.recording);
  };
  parts.settled = [this] { transport_bar_->play_button()->setFocus(); };
  return parts;
}

}  // namespace sonarod::viewer
