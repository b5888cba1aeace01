// The recovery file: a copy of a drawing that has not been saved, kept beside the drawing file
// (song.sdw → song.sdw.recovery) so that a crash or a killed process does not lose it.
//
// Layout, little-endian:
//   offset 0   8 bytes  "SDWRECOV"
//   offset 8   uint32   format version, 1
//   offset 12  uint64   size in bytes of the recording the drawing belongs to
//   offset 20  uint32   fingerprint of that recording: CRC-32 of its first and last 64 KiB
//   offset 24  int32    frame count of the recording
//   offset 28  uint32   length in bytes of the drawing that follows
//   offset 32  uint32   CRC-32 of the drawing that follows
//   offset 36  uint32   CRC-32 of bytes 0..35
//   offset 40  the drawing, exactly as a drawing file (.sdw) holds it
// A file is taken only when its checksums hold and the drawing is a complete drawing file of the
// announced frame count (corrupt otherwise), and when the size, fingerprint and frame count are
// those of the open recording (another recording's otherwise). A refused file is left as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/translated_text.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr int RecoveryHeaderBytes = 40;
inline constexpr std::uint32_t RecoveryFormatVersion = 1;

// The messages, each shown after the full path of the recovery file, and the question that offers
// the recovered drawing (after the drawing file's path).
inline constexpr const char* RecoveryCorruptText =
    SONAROD_TEXT("Messages", "  は壊れているため復元できません");
inline constexpr const char* RecoveryOtherRecordingText =
    SONAROD_TEXT("Messages", "  は別の録音の描画のため復元できません");
inline constexpr const char* RecoveryOfferText =
    SONAROD_TEXT("Messages", "  の保存されていない描画が残っています. 復元しますか?");

// What identifies the recording a drawing belongs to.
struct RecordingIdentity {
  std::uint64_t size_bytes = 0;
  std::uint32_t fingerprint = 0;  // CRC-32 of the first and the last 64 KiB of the file
  std::int32_t frame_count = 0;
  friend bool operator==(const RecordingIdentity&, const RecordingIdentity&) = default;
};

// The identity of the recording at `path` with `frame_count` frames; nothing when it cannot be read
// or is not a regular file.
std::optional<RecordingIdentity> identify_recording(const std::string& path, std::int32_t frame_count);

// The recovery file of the drawing file `drawing_path`.
std::string recovery_path(const std::string& drawing_path);

// The whole recovery file for the drawing file content `drawing` (drawing_file_bytes).
std::string recovery_file_bytes(const RecordingIdentity& recording, const std::string& drawing);

enum class RecoveryCheck { Taken, Missing, Corrupt, OtherRecording };

// Reads the recovery file at `path`: Taken with the drawing file content in `drawing`, Missing when
// there is no such file, Corrupt or OtherRecording (see the layout) otherwise; something that is not
// a regular file (a FIFO, a folder) is Corrupt without being opened. Never changes the file.
RecoveryCheck read_recovery_file(const std::string& path, const RecordingIdentity& recording,
                                 std::string& drawing);

// Puts a complete drawing file content of the open file's frame count (as read_recovery_file gives
// it) into the drawing and the instrument setup of channels 1..8, like loading the drawing file:
// midi_off first, set_midi_program after the new programs. False, with nothing changed, for
// content of another size or frame count.
bool apply_drawing_bytes(Session& session, const std::string& drawing, const DrawingHooks& hooks);

}  // namespace sonarod::viewer
