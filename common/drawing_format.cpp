/*
 * Converts the first 64 bytes of a drawing between memory and file layout; both directions use
 * fixed offsets without a length check, so the caller's buffer must hold them all.
 */
#include "common/drawing_format.h"

#include <algorithm>

#include "common/little_endian.h"

namespace sonarod::common {

DrawingHeader decode_drawing_header(const std::uint8_t* bytes) {
  DrawingHeader header;
  header.frame_count = static_cast<std::int32_t>(read_le32(bytes));
  const std::uint8_t* metre = bytes + 4;
  // One byte out of range drops the whole metre, leaving numerator 0; bytes 6, 3, 0, 1 give 6/8.
  if (metre[0] >= 1 && metre[0] <= 16 && metre[1] <= 4 && metre[2] <= 1 && is_colour_code(metre[3])) {
    header.metre = {metre[0], metre[1], metre[2] == 1, metre[3]};
  }
  const std::uint8_t* instruments = bytes + DrawingHeaderBytes;
  std::copy_n(instruments, PenChannelCount, header.programs.begin());
  std::copy_n(instruments + PenChannelCount, PenChannelCount, header.stored_velocities.begin());
  return header;
}

void encode_drawing_header(const DrawingHeader& header, std::uint8_t* bytes) {
  // Must come before the other writes: it clears the reserved words and leaves four zero metre
  // bytes when none is kept.
  std::fill_n(bytes, DrawingFirstRowOffset, std::uint8_t{0});
  write_le32(bytes, static_cast<std::uint32_t>(header.frame_count));
  if (header.metre.kept()) {
    const DrawingMetre& metre = header.metre;
    bytes[4] = metre.numerator;
    bytes[5] = metre.denominator_power;
    bytes[6] = metre.line_per_bar ? 1 : 0;
    bytes[7] = metre.rhythm_colour;
  }
  std::uint8_t* instruments = bytes + DrawingHeaderBytes;
  std::copy(header.programs.begin(), header.programs.end(), instruments);
  std::copy(header.stored_velocities.begin(), header.stored_velocities.end(), instruments + PenChannelCount);
}

}  // namespace sonarod::common
