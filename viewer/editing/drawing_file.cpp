#include "viewer/editing/drawing_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "common/drawing_format.h"
#include "common/translated_text.h"
#include "platform/files/message_sink.h"
#include "platform/files/regular_file.h"
#include "platform/files/replacing_file.h"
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

// A cell as the layer may hold it: its colour 1..16 without the selection flag, or 0.
std::uint8_t plain_cell(std::uint8_t value) {
  const std::uint8_t colour = colour_of_code(value);
  return common::is_colour_code(colour) ? colour : 0;
}

// Whether the drawing may be written to `path`: a name is given, and a file already there may be
// written (the rename of the new file would otherwise replace a drawing the user write-protected).
bool target_writable(const std::string& path) {
  if (path.empty()) return false;
  return ::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0;
}

void show_with_path(const Session& session, const char* text) {
  platform::show_message(session.recording.drawing_path + common::translated(text));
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
  common::DrawingHeader header;
  header.frame_count = rows;
  header.metre = session.drawing_metre;
  for (int channel = 1; channel <= 8; ++channel) {
    header.programs[channel - 1] = static_cast<std::uint8_t>(session.midi.program[channel] & 0xFF);
    header.stored_velocities[channel - 1] = common::stored_velocity(session.midi.velocity[channel]);
  }
  std::string bytes(common::drawing_file_size(rows), '\0');
  common::encode_drawing_header(header, reinterpret_cast<std::uint8_t*>(bytes.data()));
  char* row = bytes.data() + common::DrawingFirstRowOffset;
  for (int f = 0; f < rows; ++f, row += common::DrawingRowBytes) {
    for (int c = 0; c < common::DrawingRowBytes; ++c) {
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
  const bool written = target_writable(session.recording.drawing_path) &&
                       file.open(session.recording.drawing_path) && file.write(bytes.data(), bytes.size()) &&
                       file.commit();
  if (!written) {
    file.abandon();
    show_with_path(session, DrawingNotWritableText);
  }
  return written;
}

bool read_drawing_file(Session& session, const DrawingHooks& hooks) {
  const int rows = session.recording.frame_count;
  if (rows < 1 || rows > FrameCapacity) return false;
  std::unique_ptr<std::FILE, FileCloser> file(platform::open_regular_file(session.recording.drawing_path));
  if (!file) return false;
  std::uint8_t head[common::DrawingFirstRowOffset];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
  const common::DrawingHeader header = common::decode_drawing_header(head);
  if (header.frame_count != rows) return false;

  call(hooks.midi_off);
  session.drawing_metre = header.metre;
  for (int channel = 1; channel <= 8; ++channel) {
    const int program = header.programs[channel - 1];
    const int stored_velocity = header.stored_velocities[channel - 1];
    session.midi.program[channel] = program <= 127 ? program : 0;
    session.midi.velocity[channel] = stored_velocity <= 127 ? 127 - stored_velocity : 0;
  }
  call(hooks.set_midi_program);

  // The rows go straight over the layer; a file that ends early leaves the rest as it was, and a
  // row cut short keeps its old bytes after the cut.
  const std::size_t wanted = std::size_t(rows) * common::DrawingRowBytes;
  const std::size_t got = std::fread(&session.drawing[0][0], 1, wanted, file.get());
  for (std::size_t at = 0; at < got; ++at) {
    std::uint8_t& cell = (&session.drawing[0][0])[at];
    cell = at % common::DrawingRowBytes == common::ReservedColumn ? 0 : plain_cell(cell);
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
