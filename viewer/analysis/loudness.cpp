/*
 * Parses a text table of per-note corrections and shifts a recording's note levels in place. The
 * reader only fills the table; refreshing a session is what combines it with the levels. Both
 * level passes overwrite their input, so their order matters and each refresh starts from reloaded
 * data.
 */
#include "viewer/analysis/loudness.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/files/regular_file.h"

#include "viewer/analysis/cache_file.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

bool read_loudness_file(const std::string& path, LoudnessTable& loudness) {
  // 74 numbers fit in far less; a longer file is no correction table.
  constexpr std::size_t MaxLoudnessFileBytes = 1 << 20;
  // Asking for one byte past the limit lets an oversized file be told from one exactly at it.
  const std::optional<std::string> content = platform::read_regular_file(path, MaxLoudnessFileBytes + 1);
  if (!content || content->size() > MaxLoudnessFileBytes) return false;
  const std::string& text = *content;

  // Parsed into a local array first, so a bad line midway leaves the caller's table untouched.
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
    // from_chars accepts "inf" and "nan" without error, hence the finiteness check.
    if (error != std::errc() || !std::isfinite(correction)) return false;
    // Anything after the number on its line is ignored.
    at = text.find('\n', static_cast<std::size_t>(end - text.data()));
    if (at == std::string::npos) at = text.size();
  }
  loudness[0] = loudness[1] = 0.0f;
  for (int i = 0; i < NoteCount; ++i) loudness[FirstNoteColumn + i] = corrections[i];
  return true;
}

void normalize_levels(Recording& recording) {
  float loudest = recording.levels[0][FirstNoteColumn];
  for (int f = 0; f < recording.frame_count; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      if (recording.levels[f][c] > loudest) loudest = recording.levels[f][c];
    }
  }
  // With a loudest level of -12 dB, a level of -30 becomes -18.
  for (int f = 0; f < recording.frame_count; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) recording.levels[f][c] -= loudest;
  }
}

void add_loudness(Recording& recording, const LoudnessTable& loudness) {
  for (int f = 0; f < recording.frame_count; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) recording.levels[f][c] += loudness[c];
  }
}

void refresh_levels(Session& session, bool loudness_applied) {
  if (session.playback == PlaybackState::NoFile) return;
  reload_cache(session.recording);
  // Corrections can change which note is loudest, so they precede normalising: -3 and -5 corrected
  // by 0 and +4 give -3 and -1, then -2 and 0.
  if (loudness_applied) add_loudness(session.recording, session.loudness);
  normalize_levels(session.recording);
}

}  // namespace sonarod::viewer
