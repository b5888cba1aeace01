// Makes toolbaricon.bmp, the pictures of the drawing-tool window's buttons.
//
// The picture is 256 × 16 pixels at 8 bits per pixel: sixteen images of 16 × 16 side by side, image
// i at x = 16 × i. Aqua (0, 255, 255) is the transparent colour; image 15 is left empty.
//   0 pen draw: three coloured steps         8 right series: two blue lines, arrow right, white line
//   1 line draw: a white vertical line       9 pen MIDI: a note with coloured bars
//   2 pen select: the steps in a dashed frame 10 pen show: a light bulb with coloured bars
//   3 line select: the line in a dashed frame 11 line show: a light bulb with a white line
//   4 clipboard: a sheet of paper            12 load: an opening folder
//   5 delete: a white bar on a blue panel    13 save: a floppy disk
//   6 select all: a blue double arrow        14 quantise: a blue bar between dashed lines
//   7 left series: white line, arrow left, two blue lines
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The colours of the picture, by palette index.
enum Ink : std::uint8_t {
  Clear,  // aqua, transparent
  Black,
  White,
  Red,
  Yellow,
  Blue,
  Navy,
  Grey,
  Silver,
  Green,
  Tan,
  Brown,
  InkCount
};
constexpr std::uint8_t PaletteRgb[InkCount][3] = {
    {0, 255, 255}, {0, 0, 0},       {255, 255, 255}, {255, 0, 0}, {255, 255, 0},   {0, 0, 255},
    {0, 0, 128},   {128, 128, 128}, {192, 192, 192}, {0, 160, 0}, {230, 200, 120}, {128, 80, 0},
};

constexpr int Width = 256;
constexpr int Height = 16;

class Canvas {
 public:
  Canvas() : pixels_(Width * Height, Clear) {}

  void set(int image, int x, int y, Ink ink) {
    if (x < 0 || x > 15 || y < 0 || y > 15) return;
    pixels_[y * Width + image * 16 + x] = ink;
  }
  void fill(int image, int x0, int y0, int x1, int y1, Ink ink) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(image, x, y, ink);
  }
  // The outline of a rectangle, solid or dashed (two on, two off).
  void frame(int image, int x0, int y0, int x1, int y1, Ink ink, bool dashed) {
    int n = 0;
    auto dot = [&](int x, int y) {
      if (!dashed || (n / 2) % 2 == 0) set(image, x, y, ink);
      ++n;
    };
    for (int x = x0; x < x1; ++x) dot(x, y0);
    for (int y = y0; y < y1; ++y) dot(x1, y);
    for (int x = x1; x > x0; --x) dot(x, y1);
    for (int y = y1; y > y0; --y) dot(x0, y);
  }
  // An arrow head at (x, y) pointing left (dir −1) or right (dir +1), 4 pixels deep.
  void arrow_head(int image, int x, int y, int dir, Ink ink) {
    for (int d = 0; d < 4; ++d) fill(image, x - dir * d, y - d, x - dir * d, y + d, ink);
  }

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  std::vector<std::uint8_t> pixels_;
};

void steps(Canvas& c, int image) {
  c.fill(image, 2, 11, 6, 12, Red);
  c.fill(image, 6, 7, 10, 8, Yellow);
  c.fill(image, 10, 3, 14, 4, Blue);
}

void bulb(Canvas& c, int image) {
  c.fill(image, 5, 1, 9, 1, Black);
  c.fill(image, 4, 2, 10, 6, Yellow);
  c.set(image, 3, 3, Black);
  c.set(image, 3, 4, Black);
  c.set(image, 3, 5, Black);
  c.set(image, 11, 3, Black);
  c.set(image, 11, 4, Black);
  c.set(image, 11, 5, Black);
  c.fill(image, 5, 7, 9, 7, Yellow);
  c.fill(image, 5, 8, 9, 9, Grey);
  c.fill(image, 6, 10, 8, 10, Grey);
}

std::vector<std::uint8_t> draw() {
  Canvas c;
  // 0 pen draw.
  steps(c, 0);
  // 1 line draw.
  c.fill(1, 7, 1, 8, 14, White);
  // 2 pen select.
  steps(c, 2);
  c.frame(2, 0, 0, 15, 15, Black, true);
  // 3 line select.
  c.fill(3, 7, 2, 8, 13, White);
  c.frame(3, 0, 0, 15, 15, Black, true);
  // 4 clipboard: a sheet with a folded corner and lines of text.
  c.fill(4, 3, 1, 12, 14, White);
  c.frame(4, 3, 1, 12, 14, Black, false);
  c.fill(4, 10, 1, 12, 3, Silver);
  for (int y = 5; y <= 11; y += 2) c.fill(4, 5, y, 10, y, Grey);
  // 5 delete: a white bar on a blue panel.
  c.fill(5, 1, 3, 14, 12, Blue);
  c.fill(5, 3, 7, 12, 8, White);
  // 6 select all: a blue double arrow.
  c.fill(6, 3, 7, 12, 8, Blue);
  c.arrow_head(6, 0, 7, -1, Blue);
  c.arrow_head(6, 0, 8, -1, Blue);
  c.arrow_head(6, 15, 7, 1, Blue);
  c.arrow_head(6, 15, 8, 1, Blue);
  // 7 left series: white line, arrow pointing left, two blue lines.
  c.fill(7, 1, 2, 1, 13, White);
  c.fill(7, 4, 7, 8, 7, Black);
  c.arrow_head(7, 3, 7, -1, Black);
  c.fill(7, 11, 2, 11, 13, Blue);
  c.fill(7, 14, 2, 14, 13, Blue);
  // 8 right series: two blue lines, arrow pointing right, white line.
  c.fill(8, 1, 2, 1, 13, Blue);
  c.fill(8, 4, 2, 4, 13, Blue);
  c.fill(8, 7, 7, 11, 7, Black);
  c.arrow_head(8, 12, 7, 1, Black);
  c.fill(8, 14, 2, 14, 13, White);
  // 9 pen MIDI: an eighth note with coloured bars.
  c.fill(9, 2, 8, 4, 10, Black);
  c.fill(9, 5, 1, 5, 9, Black);
  c.fill(9, 6, 2, 7, 3, Black);
  c.fill(9, 9, 12, 11, 12, Red);
  c.fill(9, 11, 9, 13, 9, Yellow);
  c.fill(9, 13, 6, 15, 6, Blue);
  // 10 pen show: a light bulb with coloured bars.
  bulb(c, 10);
  c.fill(10, 0, 13, 4, 14, Red);
  c.fill(10, 5, 13, 9, 14, Yellow);
  c.fill(10, 10, 13, 14, 14, Blue);
  // 11 line show: a light bulb with a white line.
  bulb(c, 11);
  c.fill(11, 0, 13, 15, 14, Black);
  c.fill(11, 7, 12, 8, 15, White);
  // 12 load: an opening folder.
  c.fill(12, 1, 3, 5, 4, Brown);
  c.fill(12, 1, 5, 11, 13, Brown);
  c.fill(12, 4, 8, 15, 8, Tan);
  c.fill(12, 3, 9, 14, 10, Tan);
  c.fill(12, 2, 11, 13, 13, Tan);
  // 13 save: a floppy disk.
  c.fill(13, 1, 1, 14, 14, Navy);
  c.fill(13, 4, 1, 11, 6, Silver);
  c.fill(13, 9, 2, 10, 5, Navy);
  c.fill(13, 3, 9, 12, 14, White);
  // 14 quantise: a blue bar between dashed lines.
  for (int y = 0; y < 16; y += 3) {
    c.set(14, 2, y, Black);
    c.set(14, 2, y + 1, Black);
    c.set(14, 13, y, Black);
    c.set(14, 13, y + 1, Black);
  }
  c.fill(14, 3, 6, 12, 9, Blue);
  // 15 stays empty.
  return c.pixels();
}

void put16(std::string& out, int v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// An uncompressed 8-bit bottom-up .bmp with a 256-entry colour table.
std::string encode(const std::vector<std::uint8_t>& pixels) {
  const std::uint32_t table = 256 * 4;
  const std::uint32_t offset = 14 + 40 + table;
  const std::uint32_t image = Width * Height;  // rows of 256 bytes need no padding
  std::string out;
  out += "BM";
  put32(out, offset + image);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, Width);
  put32(out, Height);
  put16(out, 1);
  put16(out, 8);
  put32(out, 0);  // no compression
  put32(out, image);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 256);
  put32(out, 0);
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* rgb = i < InkCount ? PaletteRgb[i] : PaletteRgb[Black];
    out += char(rgb[2]);
    out += char(rgb[1]);
    out += char(rgb[0]);
    out += char(0);
  }
  for (int y = Height - 1; y >= 0; --y) out.append(reinterpret_cast<const char*>(&pixels[y * Width]), Width);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_toolbar_icons OUTPUT.bmp\n");
    return 2;
  }
  const std::string bytes = encode(draw());
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_toolbar_icons: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
