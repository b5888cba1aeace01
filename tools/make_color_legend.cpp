// Makes Sonarocolor.bmp, the pitch-class colours of the grouping colour mode and their legend.
//
// The picture is 504 × 22 pixels: twelve blocks of 42 pixels, C to B from the left, each filled
// with its class colour and naming its class. The top-left pixel of block p (x = 42 × p, y = 0) is
// the colour the graph uses for class p. The hues go round the circle in steps of a fifth
// (C red, G orange, D yellow, ... F rose), so that neighbouring semitones, which lie in neighbouring
// rows of the graph, get far-apart hues.
#include <cmath>
#include <cstdio>

#include "tools/pixel_font.h"
#include "viewer/render/bmp_file.h"
#include "viewer/render/color_scale.h"

namespace {

// Full saturation and value at `hue` degrees.
sonarod::viewer::Rgb hue_colour(double hue) {
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  if (h < 1) { r = 1; g = x; }
  else if (h < 2) { r = x; g = 1; }
  else if (h < 3) { g = 1; b = x; }
  else if (h < 4) { g = x; b = 1; }
  else if (h < 5) { r = x; b = 1; }
  else { r = 1; b = x; }
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::lrint(v * 255.0)); };
  return {byte(r), byte(g), byte(b)};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sonarod::viewer;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_color_legend OUTPUT.bmp\n");
    return 2;
  }
  constexpr int Lines = 22;
  Bitmap24 legend(12 * ClassColourSpacing, Lines);
  for (int p = 0; p < 12; ++p) {
    const Rgb colour = hue_colour(((p * 7) % 12) * 30.0);
    const int x0 = ClassColourSpacing * p;
    for (int y = 0; y < Lines; ++y) legend.fill_span(x0, y, ClassColourSpacing - 1, colour);
    for (int y = 0; y < Lines; ++y) legend.set_pixel(x0 + ClassColourSpacing - 1, y, Rgb{});
    // Dark letters on light colours, white letters on dark ones.
    const double luma = 0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue;
    const Rgb ink = luma > 140 ? Rgb{} : grey(255);
    const char* name = sonarod::tools::NoteNames[p];
    const int scale = 2;
    const int text_width = (static_cast<int>(std::char_traits<char>::length(name)) * 4 - 1) * scale;
    sonarod::tools::draw_text(name, x0 + (ClassColourSpacing - 1 - text_width) / 2, 6, scale,
                      [&](int x, int y) { legend.set_pixel(x, y, ink); });
  }
  if (!write_bmp_file(argv[1], legend)) {
    std::fprintf(stderr, "make_color_legend: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
