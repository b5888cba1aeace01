/*
 * Converts a reference choice to and from its text, accepting a number only when the whole text is
 * used.
 */
#include "viewer/session/reference_pitch.h"

#include <charconv>

namespace sonarod::viewer {

std::optional<ReferenceChoice> parse_reference_choice(std::string_view text) {
  if (text == "auto") return ReferenceChoice{true, {}};
  double hz = 0.0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), hz, std::chars_format::fixed);
  // Parsing stops at the first unusable character, so "440Hz" is refused here.
  if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(hz)) return std::nullopt;
  const double tenths = std::round(hz * 10.0);
  // The range applies after rounding: 414.96 becomes 4150 and passes.
  if (tenths < LowestReferenceTenths || tenths > HighestReferenceTenths) return std::nullopt;
  return ReferenceChoice{false, ReferencePitch{static_cast<int>(tenths)}};
}

std::string reference_choice_text(ReferenceChoice choice) {
  return choice.automatic ? "auto" : reference_text(choice.pitch);
}

}  // namespace sonarod::viewer
