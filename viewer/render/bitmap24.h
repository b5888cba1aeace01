// A 24-bit picture with direct scan-line access: rows of blue, green, red bytes, each row padded to
// a multiple of 4 bytes (the layout of a 24-bit .bmp row and of a QImage Format_BGR888 line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sonarod::viewer {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb grey(std::uint8_t level) {
  return {level, level, level};
}

class Bitmap24 {
 public:
  Bitmap24() = default;
  Bitmap24(int width, int height) { resize(width, height); }

  // Gives the picture a new size; every pixel becomes black. Negative sizes count as 0.
  void resize(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Bytes from one row to the next.
  int stride() const { return stride_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  std::uint8_t* data() { return pixels_.data(); }
  const std::uint8_t* data() const { return pixels_.data(); }

  // Pixel access for (x, y) inside the picture.
  Rgb pixel(int x, int y) const {
    const std::uint8_t* p = row(y) + 3 * x;
    return {p[2], p[1], p[0]};
  }
  void set_pixel(int x, int y, Rgb colour) {
    std::uint8_t* p = row(y) + 3 * x;
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
  }

  void fill(Rgb colour);
  // Fills `count` pixels of row y from x on; the caller keeps them inside the picture.
  void fill_span(int x, int y, int count, Rgb colour);
  // Copies `source` with its top-left corner at (x, y); whatever falls outside is left out.
  void draw(const Bitmap24& source, int x, int y);

 private:
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace sonarod::viewer
