// A file that replaces another only once it is completely written.
//
// The bytes go to a new temporary file in the target's folder; commit() flushes it and renames it
// over the target. Any failure (creation, a write, the flush, the rename) leaves an existing target
// as it was and removes the temporary file, so a full disk, a file-size limit or a crash never
// destroys the old file.
//
// The target is where a symbolic link leads (followed to its end), so that a link to a file
// stays a link and the file it names gets the new content. A target that exists and is neither a
// regular file nor a folder (a FIFO, socket or device) is refused: it is not ours to replace. A
// folder is left to the rename, which never replaces it.
//
// Temporary files are named "<target name>.sonarod-part-<process id>-<n>" and locked (flock) by
// their writer for as long as it writes. A process killed while writing leaves its temporary
// file behind; open() removes such leftovers from the target's folder: those whose process is
// gone and which no process holds locked. Another live writer's file is never touched.
#pragma once

#include <cstddef>
#include <filesystem>

namespace sonarod::platform {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // Creates the temporary file beside `target` (or beside the file a link `target` leads to).
  // False when no file can be created in that folder, or the target is not a file that can be
  // replaced.
  bool open(const std::filesystem::path& target);
  // Appends `size` bytes. False when the write failed; later writes and commit() then fail too.
  bool write(const void* data, std::size_t size);
  // Makes the written bytes the content of the target. False on any failure so far.
  bool commit();
  // Drops the temporary file; the target is untouched.
  void abandon();

 private:
  int fd_ = -1;
  bool failed_ = false;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
};

// The file a path names after following symbolic links at its end (relative links are taken
// from the link's folder); the path itself when it is no link. Nothing for a loop of links.
std::filesystem::path follow_links(const std::filesystem::path& path);

// Removes the temporary files in `folder` that writers killed while writing left behind (see
// above). Returns how many were removed.
int remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace sonarod::platform
