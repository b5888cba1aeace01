/*
 * Converts between Bitmap24 and the bytes of an uncompressed 24-bit .bmp file. Decoding checks the
 * headers, the picture size and the extent of the pixel data before it allocates or copies, so the
 * row copies need no checks of their own. Encoding writes a fixed 54-byte header and then the rows
 * from the bottom up. The two file functions wrap these with a capped read and a write that ends
 * in a commit.
 */
#include "viewer/render/bmp_file.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/files/regular_file.h"
#include "platform/files/replacing_file.h"

namespace sonarod::viewer {
namespace {

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::size_t InfoHeaderBytes = 40;

std::uint32_t u32(const std::uint8_t* p) {
  // The top byte is widened to unsigned first, because 128 or more shifted by 24 does not fit a
  // signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

std::optional<Bitmap24> decode_bmp(const std::uint8_t* bytes, std::size_t size) {
  if (size < FileHeaderBytes + InfoHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const std::uint32_t pixel_offset = u32(bytes + 10);
  const std::uint8_t* info = bytes + FileHeaderBytes;
  const std::uint32_t info_size = u32(info);
  // The size is at least 54 here, so the subtraction cannot wrap.
  if (info_size < InfoHeaderBytes || info_size > size - FileHeaderBytes) return std::nullopt;
  const std::int32_t width = static_cast<std::int32_t>(u32(info + 4));
  const std::int32_t raw_height = static_cast<std::int32_t>(u32(info + 8));
  const std::uint16_t planes = u16(info + 12);
  const std::uint16_t bits = u16(info + 14);
  const std::uint32_t compression = u32(info + 16);
  if (planes != 1 || bits != 24 || compression != 0) return std::nullopt;
  // A negative height marks top-down rows. INT32_MIN is refused because its magnitude does not fit
  // the int that Bitmap24 takes.
  if (width <= 0 || raw_height == 0 || raw_height == INT32_MIN) return std::nullopt;
  const bool top_down = raw_height < 0;
  const std::int64_t height = top_down ? -static_cast<std::int64_t>(raw_height) : raw_height;
  // Multiplied in 64 bits, since the product can exceed an int. The limit also keeps 3 * width
  // within an int further down.
  if (static_cast<std::int64_t>(width) * height > MaxBmpPixels) return std::nullopt;

  // A width of 5 takes 16 bytes per row, so two rows need at least 16 + 15 = 31 bytes.
  const std::int64_t row_bytes = (3 * static_cast<std::int64_t>(width) + 3) / 4 * 4;
  // A gap after the headers is accepted, an offset into them is not. The upper bound keeps size −
  // pixel_offset from wrapping.
  if (pixel_offset < FileHeaderBytes + info_size || pixel_offset > size) return std::nullopt;
  // The last row needs only its pixels, not its padding.
  if (static_cast<std::int64_t>(size - pixel_offset) < row_bytes * (height - 1) + 3 * width) {
    return std::nullopt;
  }

  Bitmap24 picture(width, static_cast<int>(height));
  for (int y = 0; y < picture.height(); ++y) {
    // Picture row 0 is the top one; in a bottom-up file of 3 rows it is file row 2.
    const std::int64_t file_row = top_down ? y : height - 1 - y;
    std::memcpy(picture.row(y), bytes + pixel_offset + file_row * row_bytes,
                3 * static_cast<std::size_t>(width));
  }
  return picture;
}

std::optional<Bitmap24> read_bmp_file(const std::string& path) {
  // Our pictures are a few kilobytes; the cap keeps a huge file from filling the memory.
  constexpr std::size_t MaxBmpFileBytes = 64u << 20;
  // One byte beyond the cap is asked for, so a file of exactly 64 MiB passes while a longer result
  // is refused.
  const std::optional<std::string> bytes = platform::read_regular_file(path, MaxBmpFileBytes + 1);
  if (!bytes || bytes->size() > MaxBmpFileBytes) return std::nullopt;
  return decode_bmp(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
}

std::vector<std::uint8_t> encode_bmp(const Bitmap24& picture) {
  const std::uint32_t row_bytes = static_cast<std::uint32_t>(picture.stride());
  const std::uint32_t pixel_bytes = row_bytes * static_cast<std::uint32_t>(picture.height());
  std::vector<std::uint8_t> out;
  out.reserve(FileHeaderBytes + InfoHeaderBytes + pixel_bytes);
  out.push_back('B');
  out.push_back('M');
  // The whole file's size, last row's padding included: 54 + 32 = 86 for a picture 5 wide and 2
  // high.
  put32(out, static_cast<std::uint32_t>(FileHeaderBytes + InfoHeaderBytes) + pixel_bytes);
  put32(out, 0);
  put32(out, FileHeaderBytes + InfoHeaderBytes);
  put32(out, InfoHeaderBytes);
  put32(out, static_cast<std::uint32_t>(picture.width()));
  // A positive height declares bottom-up rows, so the loop below has to start with the last row.
  put32(out, static_cast<std::uint32_t>(picture.height()));
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);  // no compression
  put32(out, pixel_bytes);
  put32(out, 2835);  // 72 dots per inch
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (int y = picture.height() - 1; y >= 0; --y) {
    out.insert(out.end(), picture.row(y), picture.row(y) + row_bytes);
  }
  return out;
}

bool write_bmp_file(const std::string& path, const Bitmap24& picture) {
  const std::vector<std::uint8_t> bytes = encode_bmp(picture);
  platform::ReplacingFile file;
  // The chain stops at the first failure, so commit is reached only after a complete write.
  return file.open(path) && file.write(bytes.data(), bytes.size()) && file.commit();
}

}  // namespace sonarod::viewer
