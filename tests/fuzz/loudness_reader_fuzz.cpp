// Feeds arbitrary text to the loudness.dat reader. Every input must end with 74 finite corrections
// or with the table untouched, never with a crash or a read outside the text.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "viewer/analysis/loudness.h"
#include "viewer/session/session.h"

namespace {

const std::string& scratch_file() {
  static const std::string path = "/tmp/fuzz-loudness-reader-" + std::to_string(::getpid()) + ".dat";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static sonarod::viewer::Session& session = *new sonarod::viewer::Session;
  std::FILE* file = std::fopen(scratch_file().c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  for (float& entry : session.loudness) entry = 7.0f;
  if (sonarod::viewer::read_loudness_file(scratch_file(), session.loudness)) {
    if (session.loudness[0] != 0.0f || session.loudness[1] != 0.0f) std::abort();
    for (float entry : session.loudness) {
      if (!std::isfinite(entry)) std::abort();
    }
  } else {
    for (float entry : session.loudness) {
      if (entry != 7.0f) std::abort();
    }
  }
  return 0;
}
