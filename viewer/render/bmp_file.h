// 24-bit .bmp pictures: the note-name glyphs (Sonarofont.bmp) and the pitch-class colours
// (Sonarocolor.bmp) are read from such files at start; the asset tools write them.
//
// Only uncompressed 24-bit pictures are read. Anything else, a header that does not fit the file,
// or pixel data cut short counts as no picture: the caller then leaves its feature off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/render/bitmap24.h"

namespace sonarod::viewer {

// Largest picture read, in pixels: far above any glyph or legend picture, small enough that a
// forged header cannot make us allocate gigabytes.
inline constexpr std::int64_t MaxBmpPixels = 16 * 1024 * 1024;

// Decodes the bytes of a .bmp file (bottom-up or top-down rows, any info header of 40 bytes or
// more). No value when the bytes are not an uncompressed 24-bit picture within MaxBmpPixels.
std::optional<Bitmap24> decode_bmp(const std::uint8_t* bytes, std::size_t size);
// Reads and decodes the file at `path`; no value when it cannot be read or decoded.
std::optional<Bitmap24> read_bmp_file(const std::string& path);

// The bytes of a 24-bit bottom-up .bmp file holding `picture`.
std::vector<std::uint8_t> encode_bmp(const Bitmap24& picture);
// Writes `picture` to `path` (replacing an existing file only once complete); false on failure.
bool write_bmp_file(const std::string& path, const Bitmap24& picture);

}  // namespace sonarod::viewer
