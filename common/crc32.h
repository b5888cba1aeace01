// CRC-32 (the polynomial of zlib, PNG and Ethernet: reflected 0xEDB88320, initial and final value
// 0xFFFFFFFF), for checking that a file written by the viewer came back as it was written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sonarod::common {

// Continues the CRC `crc` (0 to start) over `size` bytes at `data`; crc32("123456789") is 0xCBF43926.
std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace sonarod::common
