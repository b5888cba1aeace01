/*
 * Packs a drawing with a checksummed header that names its recording, and takes it back only when
 * everything matches. identify_recording gives the identity that recovery_file_bytes stores and
 * read_recovery_file compares with. The drawing that a successful read hands out has the form that
 * apply_drawing_bytes loads into the session. The packing returns bytes and leaves writing them to
 * disk to the caller.
 */
#include "viewer/editing/recovery_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "common/crc32.h"
#include "common/drawing_format.h"
#include "common/little_endian.h"

namespace sonarod::viewer {
namespace {

constexpr char Magic[8] = {'S', 'D', 'W', 'R', 'E', 'C', 'O', 'V'};
constexpr std::size_t FingerprintBytes = std::size_t{64} << 10;  // read from each end of the recording
// A recovery file is never larger than a drawing of the layer's capacity and its header.
constexpr std::size_t MaxRecoveryBytes = RecoveryHeaderBytes + common::drawing_file_size(FrameCapacity);

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void write_le64(std::uint8_t* bytes, std::uint64_t value) {
  common::write_le32(bytes, std::uint32_t(value & 0xFFFFFFFFu));
  common::write_le32(bytes + 4, std::uint32_t(value >> 32));
}

std::uint64_t read_le64(const std::uint8_t* bytes) {
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
  return std::uint64_t{common::read_le32(bytes)} | std::uint64_t{common::read_le32(bytes + 4)} << 32;
}

// Reads `size` bytes at `offset`; false when they are not all there.
bool read_at(std::FILE* file, std::uint64_t offset, std::vector<std::uint8_t>& bytes, std::size_t size) {
  bytes.resize(size);
  return std::fseek(file, long(offset), SEEK_SET) == 0 && std::fread(bytes.data(), 1, size, file) == size;
}

// A value whose colour is not a valid code loads as an empty cell.
std::uint8_t plain_cell(std::uint8_t value) {
  const std::uint8_t colour = colour_of_code(value);
  return common::is_colour_code(colour) ? colour : 0;
}

}  // namespace

// The fingerprint is one checksum over the first and the last 64 KiB, so the reading does not grow
// with longer recordings. The frame count is the caller's and is not checked against the file.
std::optional<RecordingIdentity> identify_recording(const std::string& path, std::int32_t frame_count) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;  // a FIFO would block the read
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  RecordingIdentity identity;
  identity.size_bytes = size;
  identity.frame_count = frame_count;
  std::vector<std::uint8_t> bytes;
  const std::size_t head = std::size_t(std::min<std::uintmax_t>(size, FingerprintBytes));
  if (!read_at(file.get(), 0, bytes, head)) return std::nullopt;
  std::uint32_t crc = common::crc32(bytes.data(), bytes.size());
  // Limited to what the head left over, so no byte is read twice: a file of 100 KiB gives 64 and
  // 36, and one of 40 KiB is all head with an empty tail.
  const std::size_t tail = std::size_t(std::min<std::uintmax_t>(size - head, FingerprintBytes));
  if (!read_at(file.get(), size - tail, bytes, tail)) return std::nullopt;
  // Continues from the head's checksum, so both ends count in one value.
  identity.fingerprint = common::crc32(bytes.data(), bytes.size(), crc);
  return identity;
}

std::string recovery_path(const std::string& drawing_path) {
  return drawing_path + ".recovery";
}

std::string recovery_file_bytes(const RecordingIdentity& recording, const std::string& drawing) {
  std::string bytes(RecoveryHeaderBytes, '\0');
  auto* head = reinterpret_cast<std::uint8_t*>(bytes.data());
  std::memcpy(head, Magic, sizeof Magic);
  common::write_le32(head + 8, RecoveryFormatVersion);
  write_le64(head + 12, recording.size_bytes);
  common::write_le32(head + 20, recording.fingerprint);
  common::write_le32(head + 24, std::uint32_t(recording.frame_count));
  common::write_le32(head + 28, std::uint32_t(drawing.size()));
  common::write_le32(head + 32, common::crc32(drawing.data(), drawing.size()));
  // Has to be written last, because it covers the 36 bytes of all the fields before it.
  common::write_le32(head + 36, common::crc32(head, 36));
  return bytes + drawing;
}

// The file is checked from the outside in: kind and size, header, content, and the recording at
// the end. `drawing` is assigned only when the result is Taken.
RecoveryCheck read_recovery_file(const std::string& path, const RecordingIdentity& recording,
                                 std::string& drawing) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return RecoveryCheck::Missing;
  if (!std::filesystem::is_regular_file(path, error))
    return RecoveryCheck::Corrupt;  // never opened: it could block
  const std::uintmax_t file_bytes = std::filesystem::file_size(path, error);
  // The lower bound lets the header fields be read without further length tests; the upper one
  // limits the buffer allocated below.
  if (error || file_bytes < std::uintmax_t(RecoveryHeaderBytes) || file_bytes > MaxRecoveryBytes) {
    return RecoveryCheck::Corrupt;
  }
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return RecoveryCheck::Corrupt;
  // One byte more than the size, so that a file that grew meanwhile is not taken cut short.
  std::vector<std::uint8_t> bytes(std::size_t(file_bytes) + 1);
  const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (size != file_bytes) return RecoveryCheck::Corrupt;
  const std::uint8_t* head = bytes.data();
  if (std::memcmp(head, Magic, sizeof Magic) != 0 || common::read_le32(head + 8) != RecoveryFormatVersion ||
      common::read_le32(head + 36) != common::crc32(head, 36)) {
    return RecoveryCheck::Corrupt;
  }
  const std::uint32_t drawing_bytes = common::read_le32(head + 28);
  const auto frame_count = std::int32_t(common::read_le32(head + 24));
  const std::uint8_t* content = head + RecoveryHeaderBytes;
  // The order of these tests matters. The stored length must equal the bytes really read before
  // the checksum runs over them, and the frame count must be in range before a drawing size is
  // computed from it. The drawing's own header is decoded once its length is known to fit.
  if (drawing_bytes != size - RecoveryHeaderBytes ||
      common::read_le32(head + 32) != common::crc32(content, drawing_bytes) || frame_count < 1 ||
      frame_count > FrameCapacity || drawing_bytes != common::drawing_file_size(frame_count) ||
      common::decode_drawing_header(content).frame_count != frame_count) {
    return RecoveryCheck::Corrupt;
  }
  RecordingIdentity stored;
  stored.size_bytes = read_le64(head + 12);
  stored.fingerprint = common::read_le32(head + 20);
  stored.frame_count = frame_count;
  // Compared after the integrity tests, so OtherRecording means an intact file that belongs to a
  // different recording, or to one whose size, ends or frame count have changed.
  if (!(stored == recording)) return RecoveryCheck::OtherRecording;
  drawing.assign(reinterpret_cast<const char*>(content), drawing_bytes);
  return RecoveryCheck::Taken;
}

// Every test comes before the first change, so a false result leaves the session untouched and
// calls no hook.
bool apply_drawing_bytes(Session& session, const std::string& drawing, const DrawingHooks& hooks) {
  const int rows = session.recording.frame_count;
  if (rows < 1 || rows > FrameCapacity || drawing.size() != common::drawing_file_size(rows)) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(drawing.data());
  const common::DrawingHeader header = common::decode_drawing_header(bytes);
  if (header.frame_count != rows) return false;
  // Called while the old programs are still set; set_midi_program follows once the new ones are in
  // place. Either hook may be empty.
  if (hooks.midi_off) hooks.midi_off();
  // The session counts these channels from 1, the header's arrays from 0.
  for (int channel = 1; channel <= 8; ++channel) {
    const int program = header.programs[std::size_t(channel - 1)];
    const int stored_velocity = header.stored_velocities[std::size_t(channel - 1)];
    session.midi.program[std::size_t(channel)] = program <= 127 ? program : 0;
    // Velocities are stored as their distance from 127, so a stored 27 becomes 100. A stored value
    // above 127 gives 0, which keeps the result in 0..127.
    session.midi.velocity[std::size_t(channel)] = stored_velocity <= 127 ? 127 - stored_velocity : 0;
  }
  if (hooks.set_midi_program) hooks.set_midi_program();
  const std::uint8_t* cells = bytes + common::DrawingFirstRowOffset;
  std::uint8_t* layer = session.drawing.data();
  // Runs through the rows as one flat array, so the remainder is the column. The reserved column
  // is cleared whatever the bytes hold, and layer rows past the recording's end are not touched.
  for (std::size_t at = 0; at < std::size_t(rows) * ColumnCount; ++at) {
    layer[at] = at % ColumnCount == std::size_t(common::ReservedColumn) ? 0 : plain_cell(cells[at]);
  }
  return true;
}

}  // namespace sonarod::viewer
