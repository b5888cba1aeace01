// Makes Sonarofont.bmp, the glyph masks of the note scale strips.
//
// The picture holds 9 × 12 cells of 16 × 11 pixels: the column for row height LW (4..12) at
// x = (12 − LW) × 16, the cell of pitch class p (C = 0) at y = 11 × p. A strip row of height LW
// uses the first LW − 1 lines of its cell. Only the blue byte counts: 0 paints the key colour, 255
// lets the graph show through. White keys fill the strip's width, black keys end 5 pixels short,
// so the strip reads as a keyboard; from 5 cell lines on, the note name is cut out of the key.
#include <cstdio>

#include "tools/pixel_font.h"
#include "viewer/render/bmp_file.h"
#include "viewer/render/graph_rendering.h"

int main(int argc, char** argv) {
  using namespace sonarod::viewer;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_note_font OUTPUT.bmp\n");
    return 2;
  }
  Bitmap24 font(MinFontBitmapWidth, MinFontBitmapHeight);
  font.fill(grey(255));
  constexpr std::uint8_t Paint = 0;
  constexpr std::uint8_t Keep = 255;
  for (int lw = 4; lw <= 12; ++lw) {
    const int x0 = (12 - lw) * GlyphCellWidth;
    const int lines = lw - 1;
    for (int p = 0; p < 12; ++p) {
      const int y0 = GlyphCellHeight * p;
      const int key_width = sonarod::tools::is_black_key(p) ? GlyphCellWidth - 5 : GlyphCellWidth;
      for (int l = 0; l < lines; ++l) font.fill_span(x0, y0 + l, key_width, grey(Paint));
      if (lines >= sonarod::tools::GlyphHeight) {
        const int top = y0 + (lines - sonarod::tools::GlyphHeight) / 2;
        sonarod::tools::draw_text(sonarod::tools::NoteNames[p], x0 + 2, top, 1, [&](int x, int y) { font.set_pixel(x, y, grey(Keep)); });
      }
    }
  }
  if (!write_bmp_file(argv[1], font)) {
    std::fprintf(stderr, "make_note_font: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
