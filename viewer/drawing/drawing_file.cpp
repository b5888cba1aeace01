#include "viewer/drawing/drawing_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "common/drawing_format.h"
#include "platform/message_sink.h"
#include "platform/replacing_file.h"
#include "viewer/analysis/model.h"

namespace sonarod::viewer {

DrawingHooks DrawingFileHooks;

namespace {

// Rows of the layer that belong to the open file, never more than the layer holds.
int layer_rows() {
  return std::clamp<int>(FrameCount, 0, FrameCapacity);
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

void show_with_path(const char* text) {
  platform::show_message(DrawFileName + text);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void reset_draw_select() {
  const int rows = layer_rows();
  for (int f = 0; f < rows; ++f) {
    for (std::uint8_t& cell : DrawLayer[f]) cell &= static_cast<std::uint8_t>(~SelectedFlag);
  }
}

std::string drawing_file_bytes() {
  const int rows = layer_rows();
  common::DrawingHeader header;
  header.frame_count = rows;
  for (int channel = 1; channel <= 8; ++channel) {
    header.programs[channel - 1] = static_cast<std::uint8_t>(ChannelProgram[channel] & 0xFF);
    header.stored_velocities[channel - 1] = common::stored_velocity(ChannelVolume[channel]);
  }
  std::string bytes(common::drawing_file_size(rows), '\0');
  common::encode_drawing_header(header, reinterpret_cast<std::uint8_t*>(bytes.data()));
  char* row = bytes.data() + common::DrawingFirstRowOffset;
  for (int f = 0; f < rows; ++f, row += common::DrawingRowBytes) {
    for (int c = 0; c < common::DrawingRowBytes; ++c) {
      row[c] = static_cast<char>(DrawLayer[f][c] & static_cast<std::uint8_t>(~SelectedFlag));
    }
  }
  return bytes;
}

bool save_drawing() {
  if (PlayState == 0) return false;
  reset_draw_select();
  call(DrawingFileHooks.write_graph);
  const std::string bytes = drawing_file_bytes();
  platform::ReplacingFile file;
  const bool written = target_writable(DrawFileName) && file.open(DrawFileName) &&
                       file.write(bytes.data(), bytes.size()) && file.commit();
  if (!written) {
    file.abandon();
    show_with_path(DrawingNotWritableText);
  }
  return written;
}

bool loaddrawdat() {
  const int rows = FrameCount;
  if (rows < 1 || rows > FrameCapacity) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(DrawFileName.c_str(), "rb"));
  if (!file) return false;
  std::uint8_t head[common::DrawingFirstRowOffset];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
  const common::DrawingHeader header = common::decode_drawing_header(head);
  if (header.frame_count != rows) return false;

  call(DrawingFileHooks.midi_off);
  for (int channel = 1; channel <= 8; ++channel) {
    const int program = header.programs[channel - 1];
    const int stored_velocity = header.stored_velocities[channel - 1];
    ChannelProgram[channel] = program <= 127 ? program : 0;
    ChannelVolume[channel] = stored_velocity <= 127 ? 127 - stored_velocity : 0;
  }
  call(DrawingFileHooks.set_midi_program);

  // The rows go straight over the layer; a file that ends early leaves the rest as it was, and a
  // row cut short keeps its old bytes after the cut.
  const std::size_t wanted = std::size_t(rows) * common::DrawingRowBytes;
  const std::size_t got = std::fread(&DrawLayer[0][0], 1, wanted, file.get());
  for (std::size_t at = 0; at < got; ++at) {
    std::uint8_t& cell = (&DrawLayer[0][0])[at];
    cell = at % common::DrawingRowBytes == common::ReservedColumn ? 0 : plain_cell(cell);
  }
  return true;
}

bool load_drawing() {
  if (PlayState == 0) return false;
  bool loaded = false;
  std::error_code error;
  if (!std::filesystem::exists(DrawFileName, error)) {
    show_with_path(DrawingMissingText);
  } else {
    loaded = loaddrawdat();
    if (!loaded) show_with_path(DrawingUnreadableText);
  }
  call(DrawingFileHooks.write_graph);
  return loaded;
}

void load_drawing_at_open() {
  std::error_code error;
  if (std::filesystem::exists(DrawFileName, error)) loaddrawdat();
}

}  // namespace sonarod::viewer
