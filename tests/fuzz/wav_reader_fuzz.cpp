// Feeds arbitrary bytes to the WAV reader as a file: the header walk, then the initial block and a
// few hops of sample placement. Every input must end with a message or with samples, never with a
// crash, a hang, or a read outside the buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files/message_sink.h"
#include "viewer/analysis/wav_reader.h"
#include "viewer/session/session.h"

namespace {

const std::string& scratch_file() {
  static const std::string path = "/tmp/fuzz-wav-reader-" + std::to_string(::getpid()) + ".wav";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static sonarod::viewer::Session& session = *new sonarod::viewer::Session;
  static const bool quiet = (sonarod::platform::set_message_sink([](const std::string&) {}), true);
  (void)quiet;
  std::FILE* file = std::fopen(scratch_file().c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  sonarod::viewer::WavReader reader;
  if (reader.open(scratch_file(), session.recording)) {
    reader.read_initial_block();
    const int hops = session.recording.frame_count < 40 ? session.recording.frame_count : 40;
    for (int hop = 0; hop < hops; ++hop) reader.read_hop();
  }
  reader.close();
  session.recording.frame_count = 1;
  return 0;
}
