/*
 * Computes the CRC one byte at a time through a 256-entry table built at compile time.
 */
#include "common/crc32.h"

#include <array>

namespace sonarod::common {
namespace {

constexpr std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> Table = make_table();

}  // namespace

std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Inverting first undoes the last call's final inversion, so its result continues the sum; 0
  // becomes the initial 0xFFFFFFFF.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = Table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace sonarod::common
