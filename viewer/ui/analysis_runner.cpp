/*
 * Loads a recording on a second thread while the caller waits in a nested event loop. The worker
 * queues its progress texts and finally the loop's quit to an object of the calling thread, and
 * messages shown meanwhile are collected in the result. The previous message sink is back in place
 * before the result is returned.
 */
#include "viewer/ui/analysis_runner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <mutex>
#include <thread>

#include "platform/files/message_sink.h"

namespace sonarod::viewer {

AnalysisRunner::AnalysisRunner(LevelsLoader load) : load_(load ? std::move(load) : LevelsLoader(load_levels)) {}

AnalysisRunner::Result AnalysisRunner::run(Recording& recording, const std::string& path,
                                           const std::function<void(const std::string&)>& progress) {
  // A cancel() from before this run must not stop it.
  cancel_ = false;
  running_ = true;
  Result result;
  QEventLoop loop;
  QObject receiver;  // on this thread: the worker posts its progress and its end to it
  std::mutex messages_mutex;
  const platform::MessageSink previous = platform::set_message_sink([&](const std::string& text) {
    const std::lock_guard lock(messages_mutex);
    result.messages.push_back(text);
  });

  LevelsOptions options;
  options.cancel = &cancel_;
  options.reference = reference_.pitch;
  options.automatic_reference = reference_.automatic;
  options.estimate_tuning = true;
  options.progress = [&receiver, &progress](const std::string& text) {
    QMetaObject::invokeMethod(&receiver, [&progress, text] { progress(text); }, Qt::QueuedConnection);
  };
  LevelsOutcome outcome = LevelsOutcome::Refused;
  std::thread worker([&] {
    outcome = load_(recording, path, options);
    // Queued, so a loader that ends before loop.exec() starts still quits the loop.
    QMetaObject::invokeMethod(&receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  // After the join, outcome can be read without a lock.
  worker.join();
  // Nothing the worker posted may run once this call has returned.
  QCoreApplication::removePostedEvents(&receiver, QEvent::MetaCall);
  platform::set_message_sink(previous);
  running_ = false;
  result.outcome = outcome;
  return result;
}

}  // namespace sonarod::viewer
