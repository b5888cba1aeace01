#include "platform/files/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sonarod::platform {
namespace {

constexpr std::string_view TemporaryInfix = ".sonarod-part-";
// Earlier versions named their temporary files "<target name>.part-<process id>-<n>"; their
// leftovers are recognised beside the same target only, as the name is common.
constexpr std::string_view EarlierInfix = ".part-";

// The process id of "<pid>-<n>" at the end of `name` after `infix`, or nothing.
std::optional<pid_t> writer_of(std::string_view name, std::string_view infix) {
  const std::size_t at = name.rfind(infix);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view tail = name.substr(at + infix.size());
  const char* first = tail.data();
  const char* last = first + tail.size();
  long pid = 0;
  const auto [dash, pid_error] = std::from_chars(first, last, pid);
  if (pid_error != std::errc() || pid <= 0 || dash == last || *dash != '-') return std::nullopt;
  unsigned long counter = 0;
  const auto [end, counter_error] = std::from_chars(dash + 1, last, counter);
  if (counter_error != std::errc() || end != last) return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes `path` when no live process can be writing it: its writer is gone and nobody holds its
// lock. A process id taken over by another process keeps the file (it may be a live writer's
// for all we know); the lock protects a live writer whose id we cannot see.
bool remove_if_stale(const std::filesystem::path& path, pid_t writer) {
  if (writer == ::getpid() || process_alive(writer)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool removed = false;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    removed = ::unlink(path.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

}  // namespace

std::filesystem::path follow_links(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)) || error) return current;
    const std::filesystem::path link = std::filesystem::read_symlink(current, error);
    if (error) return current;
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  return {};
}

int remove_stale_temporaries(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
  if (error) return 0;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (const auto writer = writer_of(name, TemporaryInfix)) removed += remove_if_stale(entry.path(), *writer);
  }
  return removed;
}

ReplacingFile::~ReplacingFile() { abandon(); }

bool ReplacingFile::open(const std::filesystem::path& requested) {
  abandon();
  failed_ = false;
  target_ = follow_links(requested);
  if (target_.empty()) return false;
  struct stat status {};
  if (::stat(target_.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    errno = EINVAL;
    return false;
  }
  const std::filesystem::path folder = target_.parent_path();
  remove_stale_temporaries(folder);
  {
    // Leftovers of the earlier naming, beside this target only.
    std::error_code error;
    const std::string prefix = target_.filename().string() + std::string(EarlierInfix);
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > prefix.size() && name.starts_with(prefix)) {
        if (const auto writer = writer_of(name, EarlierInfix)) remove_if_stale(entry.path(), *writer);
      }
    }
  }

  // A name of our own in the same folder, so that the rename stays within one file system.
  // O_EXCL never reuses a file of another writer; the mode follows the user's umask. The lock
  // tells other processes that the file is being written (it ends when the descriptor closes,
  // also when the process is killed).
  // Numbered per process; the analysis worker, the recovery writer and the UI thread may each
  // open one at the same moment.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = target_;
    temporary_ += std::string(TemporaryInfix) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1) + 1);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_EX | LOCK_NB);
      return true;
    }
    if (errno != EEXIST) break;
  }
  temporary_.clear();
  return false;
}

bool ReplacingFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReplacingFile::commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && ::fsync(fd_) == 0;
  // Closing drops the lock; the file stays safe from other processes' clean-up because its
  // writer (this process) is alive.
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  if (ok) ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok) ::unlink(temporary_.c_str());
  temporary_.clear();
  return ok;
}

void ReplacingFile::abandon() {
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace sonarod::platform
