#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sonarod::platform {
namespace {

// A descriptor open for reading on the regular file at `path`, in blocking mode, or −1.
int open_regular_descriptor(const std::string& path) {
  // O_NONBLOCK makes the open of a FIFO return at once; O_NOCTTY keeps a terminal from becoming
  // ours. Only a regular file survives the check, and for it O_NONBLOCK is switched off again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    errno = ENOENT;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::FILE* open_regular_file(const std::string& path) {
  const int fd = open_regular_descriptor(path);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

std::optional<std::string> read_regular_file(const std::string& path, std::size_t max_bytes) {
  const int fd = open_regular_descriptor(path);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[64 * 1024];
  bool failed = false;
  while (content.size() < max_bytes) {
    const std::size_t wanted = std::min(sizeof buffer, max_bytes - content.size());
    const ssize_t got = ::read(fd, buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return content;
}

}  // namespace sonarod::platform
