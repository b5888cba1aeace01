/*
 * Builds the clipboard text for a rectangle of recorded levels: two heading lines, then one line
 * per frame. Numbers are formatted independently of the locale, and the caller's decimal separator
 * is put in afterwards.
 */
#include "viewer/editing/clipboard_text.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

constexpr double SecondsPerFrame = 0.02;

std::string with_decimal_point(const char* begin, const char* end, char decimal_point) {
  std::string text(begin, end);
  std::replace(text.begin(), text.end(), '.', decimal_point);
  return text;
}

}  // namespace

std::string clipboard_level(float level, char decimal_point) {
  char buffer[64];
  // The buffer has room for any finite float: at most 39 digits before the point, plus sign, point
  // and two decimals.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, level, std::chars_format::fixed, 2);
  if (result.ec != std::errc()) return "0.00";
  std::string_view digits(buffer, std::size_t(result.ptr - buffer));
  // A value that rounds to zero is written without a sign, like the loudest cell (0.00).
  if (digits == "-0.00") digits.remove_prefix(1);
  return with_decimal_point(digits.data(), digits.data() + digits.size(), decimal_point);
}

std::string clipboard_seconds(double seconds, char decimal_point) {
  char buffer[64];
  // Fifteen digits hide the binary rounding of the product with 0.02, so frame 149 gives 2.98.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::general, 15);
  if (result.ec != std::errc()) return "0";
  return with_decimal_point(buffer, result.ptr, decimal_point);
}

std::optional<std::string> clipboard_text(const Session& session, int first, int last, int low, int high,
                                          char decimal_point) {
  if (first >= session.recording.frame_count) return std::nullopt;
  first = std::max(first, 0);
  // The last frame is held below both the recording's length and FrameCapacity, since it indexes
  // the levels directly.
  last = std::min(last, std::min<int>(session.recording.frame_count, FrameCapacity) - 1);
  low = std::max(low, FirstNoteColumn);
  high = std::min(high, LastNoteColumn);

  std::string text = "Time\t" + clipboard_seconds(first * SecondsPerFrame, decimal_point) + "\t" +
                     clipboard_seconds(last * SecondsPerFrame, decimal_point) + "\r\n";
  text += "Note\t" + std::to_string(midi_note_of_column(low)) + "\t" +
          std::to_string(midi_note_of_column(high)) + "\r\n";
  for (int f = first; f <= last; ++f) {
    for (int c = low; c <= high; ++c) {
      text += clipboard_level(session.recording.levels[f][c], decimal_point);
      text += '\t';
    }
    text += "\r\n";
    // Checked only after a complete frame line, so no line is cut and the text may pass the limit
    // by part of a line plus the marker.
    if (text.size() > ClipboardTextLimit) {
      text += ClipboardOverMarker;
      break;
    }
  }
  return text;
}

}  // namespace sonarod::viewer
