// Reads arbitrary bytes as the recovery file of a recording of two frames and checks what
// read_recovery_file may answer: Taken only with a complete drawing file of those two frames that
// apply_drawing_bytes then accepts, and the file itself never changed by the reading.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/drawing_format.h"
#include "viewer/editing/recovery_file.h"
#include "viewer/session/session.h"

namespace {

using namespace sonarod::viewer;

// The recording the seed corpus was written for.
constexpr RecordingIdentity SeedRecording{1000, 0x1234u, 2};

std::string scratch_path;

void remove_scratch_file() {
  ::unlink(scratch_path.c_str());
}

void make_scratch_file() {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/recovery-fuzz-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) std::abort();
  ::close(fd);
  scratch_path = pattern;
  std::atexit(remove_scratch_file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session& session = *new Session;
  if (scratch_path.empty()) make_scratch_file();
  std::FILE* file = std::fopen(scratch_path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();

  std::string drawing;
  const RecoveryCheck check = read_recovery_file(scratch_path, SeedRecording, drawing);
  if (check == RecoveryCheck::Missing) __builtin_trap();
  if (check == RecoveryCheck::Taken) {
    if (drawing.size() != sonarod::common::drawing_file_size(SeedRecording.frame_count)) __builtin_trap();
    if (size != std::size_t(RecoveryHeaderBytes) + drawing.size()) __builtin_trap();
    session.recording.frame_count = SeedRecording.frame_count;
    if (!apply_drawing_bytes(session, drawing, {})) __builtin_trap();
    for (int f = 0; f < SeedRecording.frame_count; ++f) {
      for (int c = 0; c < ColumnCount; ++c) {
        if (session.drawing[f][c] > 16 || (c == 1 && session.drawing[f][c] != 0)) __builtin_trap();
      }
    }
  } else if (!drawing.empty()) {
    __builtin_trap();
  }
  std::vector<std::uint8_t> after(size + 1);
  file = std::fopen(scratch_path.c_str(), "rb");
  if (file == nullptr) std::abort();
  const std::size_t read = std::fread(after.data(), 1, after.size(), file);
  std::fclose(file);
  if (read != size || (size > 0 && std::memcmp(after.data(), data, size) != 0)) __builtin_trap();
  return 0;
}
