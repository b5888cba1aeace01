// Opening data files only when they are regular files.
//
// A FIFO named as a recording, a drawing or the settings file blocks open() until some writer
// appears, a device or socket may block a read for ever or never end: the program would hang.
// These functions look at what the name is before anything can block (a non-blocking open, then
// fstat on the descriptor itself, so a name swapped in between cannot slip through) and treat
// anything but a regular file as a file that cannot be opened.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace sonarod::platform {

// Opens `path` for reading ("rb") when it is a regular file (symbolic links followed); nullptr
// at once otherwise, or when it cannot be opened.
std::FILE* open_regular_file(const std::string& path);

// The content of the regular file at `path`, at most `max_bytes` of it (a longer file gives its
// first `max_bytes` bytes); nothing when it is not a regular file or cannot be read.
std::optional<std::string> read_regular_file(const std::string& path, std::size_t max_bytes);

}  // namespace sonarod::platform
