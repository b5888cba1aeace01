// Feeds arbitrary bytes to the .bmp loader of the glyph and colour pictures. Every input must end
// with a picture or with none, never with a crash or a read outside the bytes; a picture that is
// returned must hold every pixel its size promises.
#include <cstdint>
#include <cstdlib>

#include "viewer/render/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = sonarod::viewer::decode_bmp(data, size);
  if (!picture) return 0;
  if (picture->width() <= 0 || picture->height() <= 0) std::abort();
  // Touch the first and last pixel: both must lie inside the picture's memory.
  volatile std::uint8_t sum = picture->row(0)[0];
  sum = sum + picture->row(picture->height() - 1)[3 * picture->width() - 1];
  (void)sum;
  return 0;
}
