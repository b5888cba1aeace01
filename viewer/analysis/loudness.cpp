#include "viewer/analysis/loudness.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "viewer/analysis/cache_file.h"
#include "viewer/analysis/model.h"

namespace sonarod::viewer {

bool read_loudness_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return false;

  float corrections[NoteCount] = {};
  std::size_t at = 0;
  for (float& correction : corrections) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at == text.size()) break;  // the file ended: the remaining corrections stay 0
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    if (*first == '+') {  // from_chars takes a minus sign only
      ++first;
      if (first < last && *first == '-') return false;
    }
    const auto [end, error] = std::from_chars(first, last, correction);
    if (error != std::errc() || !std::isfinite(correction)) return false;
    // Anything after the number on its line is ignored.
    at = text.find('\n', static_cast<std::size_t>(end - text.data()));
    if (at == std::string::npos) at = text.size();
  }
  LoudnessTable[0] = LoudnessTable[1] = 0.0f;
  for (int i = 0; i < NoteCount; ++i) LoudnessTable[FirstNoteColumn + i] = corrections[i];
  return true;
}

void normalize_levels() {
  float loudest = LevelMatrix[0][FirstNoteColumn];
  for (int f = 0; f < FrameCount; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      if (LevelMatrix[f][c] > loudest) loudest = LevelMatrix[f][c];
    }
  }
  for (int f = 0; f < FrameCount; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) LevelMatrix[f][c] -= loudest;
  }
}

void add_loudness() {
  for (int f = 0; f < FrameCount; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) LevelMatrix[f][c] += LoudnessTable[c];
  }
}

void refresh_levels(bool loudness_applied) {
  if (PlayState == 0) return;
  reload_cache();
  if (loudness_applied) add_loudness();
  normalize_levels();
}

}  // namespace sonarod::viewer
