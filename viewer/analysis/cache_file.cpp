/*
 * Stores the levels of a recording in a file beside it and takes them back only when the header
 * matches the recording. write_cache and read_cache use the same header offsets and byte helpers,
 * so a change to the layout has to reach both. read_cache and reload_cache share read_levels and
 * differ in the function they pass it: the first checks the header and takes the row count from
 * it, the second ignores the header and uses the count the recording already has. The recording's
 * cache path links the calls, since reload_cache reads whatever file that path names.
 */
#include "viewer/analysis/cache_file.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files/program_folder.h"
#include "platform/files/regular_file.h"
#include "platform/files/replacing_file.h"
#include "viewer/analysis/companion_file.h"
#include "viewer/analysis/wav_reader.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

// Rows go to and from the file as one block of memory, so the row size must match exactly.
static_assert(sizeof(float) * ColumnCount == CacheRowBytes, "a cache row is one row of the levels");
// Only the header is converted byte by byte; the floats are written as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the level block is the in-memory layout");

void put_le32(std::uint8_t* bytes, std::int32_t value) {
  // Shifting the unsigned copy keeps negative values well defined: 0x01020304 is stored as 04 03
  // 02 01.
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::int32_t get_le32(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                                   (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24));
}

std::uint64_t get_le64(const std::uint8_t* bytes) {
  // Each half passes through uint32 before it is widened. Without that, a low half of 0x80000000
  // or more would be negative and its sign would fill the high half with ones.
  return std::uint64_t(std::uint32_t(get_le32(bytes))) | (std::uint64_t(std::uint32_t(get_le32(bytes + 4))) << 32);
}

void put_le64(std::uint8_t* bytes, std::uint64_t value) {
  put_le32(bytes, static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  put_le32(bytes + 4, static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 32)));
}

constexpr int IdentityOffset = 8;
constexpr std::uint64_t NoIdentity = 0;  // caches written before the identity
constexpr int ReferenceOffset = 16;

// The reference word: 0 at 440 Hz, else the reference in tenths of a hertz.
std::int32_t reference_word(ReferencePitch reference) {
  // A reference of 442 Hz gives 4420. The standard pitch must stay 0, because that is what older
  // caches hold in this word.
  return reference.standard() ? 0 : reference.tenths_hz;
}

// Whether a file in the folder of `wav_path` other than the recording could have made the cache
// of an earlier version: a regular file whose cache has the same name and whose size is the one
// recorded.
bool another_file_may_own(const std::string& wav_path, std::int32_t recorded_size) {
  const std::filesystem::path wav(wav_path);
  // Bare names are compared, so the folder plays no part: song.wav, song.WAV and a file named just
  // song all lead to song.sac.
  const std::string wav_name = wav.filename().string();
  const std::string cache_name = std::filesystem::path(companion_path(wav_name, ".sac")).filename().string();
  std::error_code error;
  const std::filesystem::path folder = wav.has_parent_path() ? wav.parent_path() : std::filesystem::path(".");
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name == wav_name || name == cache_name || companion_path(name, ".sac") != cache_name) continue;
    std::error_code status_error;
    if (!entry.is_regular_file(status_error)) continue;
    // The size is cut to 32 bits in the same way as the recorded one, so files above 2 GB still
    // compare equal.
    const auto size = entry.file_size(status_error);
    if (!status_error && static_cast<std::int32_t>(static_cast<std::uint32_t>(size)) == recorded_size) return true;
  }
  // A folder that cannot be listed cannot show that the cache is ours.
  return static_cast<bool>(error);
}

// Bytes of the file at `path`, or −1.
long long size_of(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<long long>(size);
}

// Reads the 64-byte header of the cache at `path`, then rows 0..frames(header) − 1 into `levels`,
// after checking that the file holds them all. `frames` returns −1 to refuse the header. Nothing
// of the levels is touched unless the file is long enough; returns the frame count read, or −1.
template <typename FramesOfHeader>
int read_levels(const std::string& path, FrameTable<float>& levels, FramesOfHeader frames) {
  std::FILE* file = platform::open_regular_file(path);
  if (file == nullptr) return -1;
  std::uint8_t header[CacheHeaderBytes];
  int rows = -1;
  // `frames` sees only a header that was read whole; a shorter file leaves rows at −1.
  if (std::fread(header, 1, CacheHeaderBytes, file) == CacheHeaderBytes) rows = frames(header);
  if (rows >= 0) {
    // The size is tested before the read so that a cut-short file is refused with the levels
    // intact. For 100 rows it must hold at least 64 + 30400 = 30464 bytes; extra bytes at the end
    // are accepted. Zero rows count as complete.
    const bool complete = size_of(path) >= CacheHeaderBytes + static_cast<long long>(CacheRowBytes) * rows &&
                          std::fread(levels.data(), CacheRowBytes, static_cast<std::size_t>(rows), file) ==
                              static_cast<std::size_t>(rows);
    if (!complete) rows = -1;
  }
  std::fclose(file);
  return rows;
}

}  // namespace

std::uint64_t recording_identity(const std::string& wav_path) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
  for (const char c : std::filesystem::path(wav_path).filename().string()) {
    // Bytes of 0x80 and above, as in UTF-8 names, must not be sign-extended, or the hash would
    // depend on whether char is signed.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // A hash of 0 would read as a cache without an identity, so it becomes 1.
  return hash == NoIdentity ? 1 : hash;
}

std::string fallback_cache_path() {
  return (platform::program_files_folder() / FallbackCacheName).string();
}

void remove_fallback_cache() {
  std::error_code error;
  // The error overload keeps a missing or locked file from throwing.
  std::filesystem::remove(fallback_cache_path(), error);
}

// The recording's file size, frame count, reference and levels must be set before the call, since
// the header and the rows are taken from them.
bool write_cache(const std::string& wav_path, Recording& recording, bool use_fallback) {
  platform::ReplacingFile file;
  recording.cache_path = companion_path(wav_path, ".sac");
  if (!file.open(recording.cache_path)) {
    recording.cache_path = fallback_cache_path();
    if (!use_fallback || !file.open(recording.cache_path)) {
      recording.cache_path.clear();
      return false;
    }
  }
  // Starting from zeros fills the words after the reference.
  std::uint8_t header[CacheHeaderBytes] = {};
  put_le32(header, recording.file_size_bytes);
  put_le32(header + 4, recording.frame_count);
  // The identity is that of the recording even when the rows go to the fallback file.
  put_le64(header + IdentityOffset, recording_identity(wav_path));
  put_le32(header + ReferenceOffset, reference_word(recording.reference));
  const bool written =
      file.write(header, sizeof header) &&
      file.write(recording.levels.data(), static_cast<std::size_t>(CacheRowBytes) * recording.frame_count);
  return file.commit() && written;
}

bool read_cache(const std::string& wav_path, Recording& recording, ReferencePitch reference) {
  std::error_code error;
  if (!std::filesystem::exists(wav_path, error)) return false;
  const std::string cache_path = companion_path(wav_path, ".sac");
  if (!std::filesystem::exists(cache_path, error)) return false;

  // Opened only to learn that it can be; the size is then taken by path and nothing is read.
  std::FILE* wav = platform::open_regular_file(wav_path);
  if (wav == nullptr) return false;
  const long long wav_size = size_of(wav_path);
  std::fclose(wav);
  if (wav_size < 0) return false;
  // Sizes from 2 GB up wrap to negative values, which still match because the header holds the
  // same wrapped value. The field stays set even when the cache is refused below.
  recording.file_size_bytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(wav_size));

  const int frames = read_levels(cache_path, recording.levels, [&](const std::uint8_t* header) {
    const std::int32_t recorded_frames = get_le32(header + 4);
    // The frame count is held to 0..FrameCapacity before it is used, because it decides how many
    // rows are read into the levels.
    if (get_le32(header) != recording.file_size_bytes || recorded_frames < 0 ||
        recorded_frames > FrameCapacity || get_le32(header + ReferenceOffset) != reference_word(reference))
      return -1;
    const std::uint64_t identity = get_le64(header + IdentityOffset);
    // A cache without an identity is judged by the other files in the folder, one with an identity
    // by the hash alone.
    if (identity == NoIdentity ? another_file_may_own(wav_path, recording.file_size_bytes)
                               : identity != recording_identity(wav_path))
      return -1;
    return static_cast<int>(recorded_frames);
  });
  if (frames < 0) return false;
  // These fields change only once the rows are in, so a refused cache leaves them as they were.
  recording.frame_count = frames;
  recording.cache_path = cache_path;
  recording.reference = reference;
  return true;
}

void reload_cache(Recording& recording) {
  if (recording.cache_path.empty()) return;
  // The header is not compared again; the row count comes from the recording, so frame_count must
  // still be the one that belongs to this file.
  read_levels(recording.cache_path, recording.levels,
              [&recording](const std::uint8_t*) { return static_cast<int>(recording.frame_count); });
}

}  // namespace sonarod::viewer
