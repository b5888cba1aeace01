// Feeds arbitrary bytes to the cache reader as the cache of a WAV file whose size the input's
// first word states (so that many inputs pass the size test), then reloads it as the cache in use.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "viewer/analysis/cache_file.h"
#include "viewer/session/session.h"

namespace {

bool write(const std::string& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return (std::fclose(file) == 0) && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static sonarod::viewer::Session& session = *new sonarod::viewer::Session;
  static const std::string folder = "/tmp/fuzz-cache-reader-" + std::to_string(::getpid());
  static const bool made = std::filesystem::create_directories(folder) || true;
  (void)made;
  const std::string wav = folder + "/take.wav";
  const std::string sac = folder + "/take.sac";

  // The WAV file: as many bytes as the cache's first word says, up to 64 KiB, else 44.
  std::uint32_t stated = 44;
  if (size >= 4) std::memcpy(&stated, data, 4);
  if (stated > 65536) stated = 44;
  static std::uint8_t wav_bytes[65536];
  if (!write(wav, wav_bytes, stated) || !write(sac, data, size)) return 0;

  session.recording.frame_count = 1;
  if (sonarod::viewer::read_cache(wav, session.recording)) {
    if (session.recording.frame_count < 0 || session.recording.frame_count > 57999) __builtin_trap();
    sonarod::viewer::reload_cache(session.recording);
  }
  session.recording.frame_count = 1;
  return 0;
}
