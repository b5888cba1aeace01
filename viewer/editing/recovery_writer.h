// Writes and removes recovery files on a thread of its own, so that the user-interface thread only
// hands over a copy of the drawing.
//
// The jobs run in the order they were given; a write that is still waiting is replaced by a newer
// write of the same file (only the newest drawing matters), and a removal always comes after the
// writes given before it, so a late write never brings back a file that was removed. Each write goes
// through a temporary file in the same folder that is renamed over the old recovery file only once
// complete, so a crash in the middle leaves the previous recovery file whole.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "viewer/editing/recovery_file.h"

namespace sonarod::viewer {

class RecoveryWriter {
 public:
  RecoveryWriter();
  // Finishes the jobs given so far, then ends the thread.
  ~RecoveryWriter();
  RecoveryWriter(const RecoveryWriter&) = delete;
  RecoveryWriter& operator=(const RecoveryWriter&) = delete;

  // Writes the recovery file `path` for the drawing file content `drawing` of `recording`.
  void write(const std::string& path, const RecordingIdentity& recording, std::string drawing);
  // Removes the recovery file `path`, if there is one.
  void remove(const std::string& path);
  // Returns once every job given so far is done.
  void wait_until_idle();

  // Writes that failed so far (a folder that cannot be written); they are not reported to the user.
  std::size_t failed_writes() const;

 private:
  struct Job {
    bool remove = false;
    std::string path;
    RecordingIdentity recording;
    std::string drawing;
  };
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::size_t failed_writes_ = 0;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace sonarod::viewer
