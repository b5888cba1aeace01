// A file that replaces another only once it is completely written.
//
// The bytes go to a new temporary file in the target's folder; commit() flushes it and renames it
// over the target. Any failure (creation, a write, the flush, the rename) leaves an existing target
// as it was and removes the temporary file, so a full disk or a crash never destroys the old file.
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

  // Creates the temporary file beside `target`. False when no file can be created in that folder.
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

}  // namespace sonarod::platform
