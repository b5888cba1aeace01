/*
 * Callers queue jobs under one mutex, and a single thread takes them from the front and does the
 * disk work with the mutex released, so queuing a job never waits for a file. A job being worked
 * on has already left the queue, which is why idleness needs both an empty queue and a clear
 * `busy_`. Destruction drains the queue before joining.
 */
#include "viewer/editing/recovery_writer.h"

#include <cstdio>

#include "platform/files/replacing_file.h"

namespace sonarod::viewer {

RecoveryWriter::RecoveryWriter() : thread_([this] { run(); }) {}

RecoveryWriter::~RecoveryWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void RecoveryWriter::write(const std::string& path, const RecordingIdentity& recording, std::string drawing) {
  {
    std::lock_guard lock(mutex_);
    Job job{false, path, recording, std::move(drawing)};
    // Only the last waiting job is compared. With a write and then a removal of one path queued, a
    // new write goes behind the removal instead of replacing the earlier write.
    if (!jobs_.empty() && !jobs_.back().remove && jobs_.back().path == path) {
      jobs_.back() = std::move(job);  // the waiting write of an older drawing is not needed any more
    } else {
      jobs_.push_back(std::move(job));
    }
  }
  wake_.notify_one();
}

void RecoveryWriter::remove(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{true, path, {}, {}});
  }
  wake_.notify_one();
}

void RecoveryWriter::wait_until_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::size_t RecoveryWriter::failed_writes() const {
  std::lock_guard lock(mutex_);
  return failed_writes_;
}

void RecoveryWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and every job is done
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    bool written = true;
    if (job.remove) {
      std::remove(job.path.c_str());
    } else {
      const std::string bytes = recovery_file_bytes(job.recording, job.drawing);
      platform::ReplacingFile file;
      // The first step that fails skips the rest, so the commit is reached only after the whole
      // content was written.
      written = file.open(job.path) && file.write(bytes.data(), bytes.size()) && file.commit();
    }
    lock.lock();
    if (!written) ++failed_writes_;
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace sonarod::viewer
