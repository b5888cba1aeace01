#include "viewer/editing/drawing_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/message_sink.h"
#include "platform/replacing_file.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {


namespace {

// Rows of the layer that belong to the open file, never more than the layer holds.
int layer_rows(const Session& session) {
  return std::clamp<int>(session.recording.frame_count, 0, FrameCapacity);
}

void call(const std::function<void()>& hook) {
  if (hook) hook();
}

void put_int32(std::string& bytes, std::size_t at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::int32_t get_int32(const std::uint8_t* bytes) {
  const std::uint32_t v = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                          std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(v);
}

// A cell as the layer may hold it: its colour 1..16 without the selection flag, or 0.
std::uint8_t plain_cell(std::uint8_t value) {
  const std::uint8_t colour = colour_of_code(value);
  return colour >= 1 && colour <= 16 ? colour : 0;
}

// Whether the drawing may be written to `path`: a name is given, and a file already there may be
// written (the rename of the new file would otherwise replace a drawing the user write-protected).
bool target_writable(const std::string& path) {
  if (path.empty()) return false;
  return ::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0;
}

void show_with_path(const Session& session, const char* text) {
  platform::show_message(session.recording.drawing_path + text);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void reset_draw_select(Session& session) {
  const int rows = layer_rows(session);
  for (int f = 0; f < rows; ++f) {
    for (int c = 0; c < ColumnCount; ++c) session.drawing[f][c] &= static_cast<std::uint8_t>(~SelectedFlag);
  }
}

std::string drawing_file_bytes(const Session& session) {
  const int rows = layer_rows(session);
  std::string bytes(DrawingFirstRowOffset + std::size_t(rows) * DrawingRowBytes, '\0');
  put_int32(bytes, 0, rows);
  for (int channel = 1; channel <= 8; ++channel) {
    bytes[DrawingHeaderBytes + channel - 1] = static_cast<char>(session.midi.program[channel] & 0xFF);
    bytes[DrawingHeaderBytes + 7 + channel] = static_cast<char>((127 - session.midi.velocity[channel]) & 0xFF);
  }
  char* row = bytes.data() + DrawingFirstRowOffset;
  for (int f = 0; f < rows; ++f, row += DrawingRowBytes) {
    for (int c = 0; c < DrawingRowBytes; ++c) {
      row[c] = static_cast<char>(session.drawing[f][c] & static_cast<std::uint8_t>(~SelectedFlag));
    }
  }
  return bytes;
}

bool save_drawing(Session& session, const DrawingHooks& hooks) {
  if (session.playback == PlaybackState::NoFile) return false;
  reset_draw_select(session);
  call(hooks.write_graph);
  const std::string bytes = drawing_file_bytes(session);
  platform::ReplacingFile file;
  const bool written = target_writable(session.recording.drawing_path) && file.open(session.recording.drawing_path) &&
                       file.write(bytes.data(), bytes.size()) && file.commit();
  if (!written) {
    file.abandon();
    show_with_path(session, DrawingNotWritableText);
  }
  return written;
}

bool read_drawing_file(Session& session, const DrawingHooks& hooks) {
  const int rows = session.recording.frame_count;
  if (rows < 1 || rows > FrameCapacity) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(session.recording.drawing_path.c_str(), "rb"));
  if (!file) return false;
  std::uint8_t head[DrawingFirstRowOffset];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
  if (get_int32(head) != rows) return false;

  call(hooks.midi_off);
  for (int channel = 1; channel <= 8; ++channel) {
    const int program = head[DrawingHeaderBytes + channel - 1];
    const int stored_velocity = head[DrawingHeaderBytes + 7 + channel];
    session.midi.program[channel] = program <= 127 ? program : 0;
    session.midi.velocity[channel] = stored_velocity <= 127 ? 127 - stored_velocity : 0;
  }
  call(hooks.set_midi_program);

  // The rows go straight over the layer; a file that ends early leaves the rest as it was, and a
  // row cut short keeps its old bytes after the cut.
  const std::size_t wanted = std::size_t(rows) * DrawingRowBytes;
  const std::size_t got = std::fread(&session.drawing[0][0], 1, wanted, file.get());
  for (std::size_t at = 0; at < got; ++at) {
    std::uint8_t& cell = (&session.drawing[0][0])[at];
    cell = at % DrawingRowBytes == 1 ? 0 : plain_cell(cell);
  }
  return true;
}

bool load_drawing(Session& session, const DrawingHooks& hooks) {
  if (session.playback == PlaybackState::NoFile) return false;
  bool loaded = false;
  std::error_code error;
  if (!std::filesystem::exists(session.recording.drawing_path, error)) {
    show_with_path(session, DrawingMissingText);
  } else {
    loaded = read_drawing_file(session, hooks);
    if (!loaded) show_with_path(session, DrawingUnreadableText);
  }
  call(hooks.write_graph);
  return loaded;
}

void load_drawing_at_open(Session& session, const DrawingHooks& hooks) {
  std::error_code error;
  if (std::filesystem::exists(session.recording.drawing_path, error)) read_drawing_file(session, hooks);
}

}  // namespace sonarod::viewer
