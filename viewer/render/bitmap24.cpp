/*
 * Keeps the pixels in one block of padded rows and fills or copies them row by row. The stride set
 * by resize is what row() counts with; fill_span relies on its caller for the range, while draw
 * clips for itself.
 */
#include "viewer/render/bitmap24.h"

#include <algorithm>
#include <cstring>

namespace sonarod::viewer {

void Bitmap24::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16.
  stride_ = (3 * width_ + 3) / 4 * 4;
  pixels_.assign(static_cast<std::size_t>(stride_) * height_, 0);
}

void Bitmap24::fill(Rgb colour) {
  // With equal channels one byte value can fill the whole block, padding included.
  if (colour.red == colour.green && colour.green == colour.blue) {
    std::fill(pixels_.begin(), pixels_.end(), colour.red);
    return;
  }
  for (int y = 0; y < height_; ++y) fill_span(0, y, width_, colour);
}

void Bitmap24::fill_span(int x, int y, int count, Rgb colour) {
  std::uint8_t* p = row(y) + 3 * x;
  for (int i = 0; i < count; ++i, p += 3) {
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
  }
}

void Bitmap24::draw(const Bitmap24& source, int x, int y) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + source.width(), width_);
  const int bottom = std::min(y + source.height(), height_);
  // Without this exit a negative width would turn into a huge byte count.
  if (left >= right || top >= bottom) return;
  const std::size_t bytes = static_cast<std::size_t>(right - left) * 3;
  for (int line = top; line < bottom; ++line) {
    std::memcpy(row(line) + 3 * left, source.row(line - y) + 3 * (left - x), bytes);
  }
}

}  // namespace sonarod::viewer
