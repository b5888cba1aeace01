// The text that the clipboard tool puts on the clipboard: the levels of a rectangle of the graph,
// tab-separated, for a spreadsheet.
//
//   Time<TAB>start s<TAB>end s<CR><LF>           start and end: the times at which the first and the
//   Note<TAB>lowest<TAB>highest<CR><LF>          last frame begin (frame × 0.02 s), shortest form;
//   level<TAB>level<TAB>...level<TAB><CR><LF>    note numbers column + 33; then one line per frame,
//   ...                                          levels in dB with two decimals, lowest note first.
//
// After a frame line that takes the text beyond 50000 characters, the marker "quit - 50kB Over!"
// ends it (no line end).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr std::size_t ClipboardTextLimit = 50000;
inline constexpr const char* ClipboardOverMarker = "quit - 50kB Over!";

// The text for frames first..last and columns low..high of the levels, as the end of a drag gives
// them (first ≤ last ≤ frame_count − 1, low raised to 2, high lowered to 75; high may be below low,
// and then every frame line is empty). `decimal_point` is the system's decimal separator. Nothing
// when first is at or beyond frame_count: the clipboard keeps what it held.
std::optional<std::string> clipboard_text(const Session& session, int first, int last, int low, int high,
                                          char decimal_point = '.');

// A level as the text shows it: fixed point, two decimals, the nearest such value (halves to even),
// a minus sign only for a value below −0.005.
std::string clipboard_level(float level, char decimal_point = '.');
// A time in seconds in the shortest general form with up to 15 significant digits: 0, 0.02, 2.98.
std::string clipboard_seconds(double seconds, char decimal_point = '.');

}  // namespace sonarod::viewer
