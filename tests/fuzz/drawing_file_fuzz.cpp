// Loads arbitrary bytes as the drawing file of an open recording and checks what read_drawing_file may
// leave behind: only plain colour codes in the rows the file reaches, every other byte of the layer
// as it was, instruments in 0..127, and a refused file changing nothing. The recording's frame
// count is the one the file announces when it is a possible one, so the rows are read.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/drawing_format.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/session/session.h"

namespace {

using namespace sonarod::viewer;
using sonarod::common::DrawingFirstRowOffset;
using sonarod::common::DrawingRowBytes;

constexpr std::uint8_t Previous = 3;  // what every cell held before the load
constexpr int PreviousProgram = 55;
constexpr int PreviousVolume = 66;

std::string scratch_path;

void remove_scratch_file() {
  ::unlink(scratch_path.c_str());
}

void make_scratch_file() {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/drawing-fuzz-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) std::abort();
  ::close(fd);
  scratch_path = pattern;
  std::atexit(remove_scratch_file);
}

std::uint8_t expected_cell(std::size_t at, std::uint8_t stored) {
  if (at % DrawingRowBytes == 1) return 0;
  const std::uint8_t colour = stored & 0xDF;
  return colour >= 1 && colour <= 16 ? colour : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session& session = *new Session;
  if (scratch_path.empty()) make_scratch_file();
  std::FILE* file = std::fopen(scratch_path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();

  std::int32_t announced = 0;
  if (size >= 4) {
    announced = std::int32_t(std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                             std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24);
  }
  // The first reserved byte, never read by the loader, lets an input belong to a recording of
  // another length.
  const bool foreign = size >= 5 && (data[4] & 0x80) != 0;
  if (announced >= 1 && announced <= FrameCapacity) {
    session.recording.frame_count = foreign ? announced % FrameCapacity + 1 : announced;
  } else {
    session.recording.frame_count = 1 + int(size % 7);
  }
  const int touched_rows = std::min(session.recording.frame_count + 1, FrameCapacity);
  std::memset(session.drawing.data(), Previous, std::size_t(touched_rows) * DrawingRowBytes);
  for (int f = 0; f < touched_rows; ++f) session.drawing[f][1] = 0;
  for (int channel = 0; channel <= 8; ++channel) {
    session.midi.program[channel] = PreviousProgram;
    session.midi.velocity[channel] = PreviousVolume;
  }
  DrawingHooks hooks;
  int midi_off_calls = 0;
  int program_calls = 0;
  hooks.midi_off = [&] {
    if (program_calls != 0) __builtin_trap();  // notes are silenced before the programs change
    ++midi_off_calls;
  };
  hooks.set_midi_program = [&] { ++program_calls; };
  session.recording.drawing_path = scratch_path;

  const bool loaded = read_drawing_file(session, hooks);

  const std::size_t header = DrawingFirstRowOffset;
  if (loaded != (size >= header && announced == session.recording.frame_count)) __builtin_trap();
  if (loaded ? (midi_off_calls != 1 || program_calls != 1) : (midi_off_calls != 0 || program_calls != 0)) {
    __builtin_trap();
  }
  for (int channel = 1; channel <= 8; ++channel) {
    const int program = session.midi.program[channel];
    const int volume = session.midi.velocity[channel];
    if (!loaded && (program != PreviousProgram || volume != PreviousVolume)) __builtin_trap();
    if (program < 0 || program > 127 || volume < 0 || volume > 127) __builtin_trap();
  }
  if (session.midi.program[0] != PreviousProgram || session.midi.velocity[0] != PreviousVolume)
    __builtin_trap();

  const std::uint8_t* cells = &session.drawing[0][0];
  const std::size_t row_bytes = std::size_t(session.recording.frame_count) * DrawingRowBytes;
  const std::size_t reached = loaded ? std::min(size - header, row_bytes) : 0;
  for (std::size_t at = 0; at < std::size_t(touched_rows) * DrawingRowBytes; ++at) {
    const std::uint8_t want =
        at < reached ? expected_cell(at, data[header + at]) : (at % DrawingRowBytes == 1 ? 0 : Previous);
    if (cells[at] != want) __builtin_trap();
  }
  return 0;
}
