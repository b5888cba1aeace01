// A 3 × 5 pixel font for the note names drawn into the glyph and colour pictures.
#pragma once

namespace sonarod::tools {

inline constexpr int GlyphWidth = 3;
inline constexpr int GlyphHeight = 5;

// The 5 rows of character `ch` ('A'..'G' or '#'), '#' marking a set pixel; null for others.
inline const char* const* pixel_glyph(char ch) {
  static const char* const A[5] = {".#.", "#.#", "###", "#.#", "#.#"};
  static const char* const B[5] = {"##.", "#.#", "##.", "#.#", "##."};
  static const char* const C[5] = {".##", "#..", "#..", "#..", ".##"};
  static const char* const D[5] = {"##.", "#.#", "#.#", "#.#", "##."};
  static const char* const E[5] = {"###", "#..", "##.", "#..", "###"};
  static const char* const F[5] = {"###", "#..", "##.", "#..", "#.."};
  static const char* const G[5] = {".##", "#..", "#.#", "#.#", ".##"};
  static const char* const Sharp[5] = {"#.#", "###", "#.#", "###", "#.#"};
  switch (ch) {
    case 'A': return A;
    case 'B': return B;
    case 'C': return C;
    case 'D': return D;
    case 'E': return E;
    case 'F': return F;
    case 'G': return G;
    case '#': return Sharp;
    default: return nullptr;
  }
}

// Calls plot(x, y) for every set pixel of `text` drawn from (left, top), each font pixel
// `scale` × `scale` pixels, one font pixel between characters.
template <typename Plot>
void draw_text(const char* text, int left, int top, int scale, Plot plot) {
  for (int k = 0; text[k] != '\0'; ++k) {
    const char* const* glyph = pixel_glyph(text[k]);
    if (!glyph) continue;
    const int x0 = left + k * (GlyphWidth + 1) * scale;
    for (int gy = 0; gy < GlyphHeight; ++gy) {
      for (int gx = 0; gx < GlyphWidth; ++gx) {
        if (glyph[gy][gx] != '#') continue;
        for (int sy = 0; sy < scale; ++sy) {
          for (int sx = 0; sx < scale; ++sx) plot(x0 + gx * scale + sx, top + gy * scale + sy);
        }
      }
    }
  }
}

inline constexpr const char* NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

inline bool is_black_key(int pitch_class) {
  return pitch_class == 1 || pitch_class == 3 || pitch_class == 6 || pitch_class == 8 || pitch_class == 10;
}

}  // namespace sonarod::tools
