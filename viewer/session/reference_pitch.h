// The reference pitch the note filters are tuned to: the frequency of A4. Every filter of the bank
// moves by the same ratio, so the rows stay a semitone apart and name the notes of a recording
// tuned to that A4. Held in tenths of a hertz, so that two references compare exactly (the cache
// records the one its levels were made at).
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace sonarod::viewer {

inline constexpr int StandardReferenceTenths = 4400;  // A4 = 440 Hz
inline constexpr int LowestReferenceTenths = 4150;    // 415 Hz, about a semitone below
inline constexpr int HighestReferenceTenths = 4660;   // 466 Hz, about a semitone above

struct ReferencePitch {
  int tenths_hz = StandardReferenceTenths;

  double hz() const { return tenths_hz / 10.0; }
  bool standard() const { return tenths_hz == StandardReferenceTenths; }
  // Frequency of every filter at this reference divided by its frequency at 440 Hz.
  double ratio() const { return tenths_hz / double(StandardReferenceTenths); }
  // How far A4 is from 440 Hz, in cents.
  double cents() const { return 1200.0 * std::log2(ratio()); }
  bool operator==(const ReferencePitch&) const = default;

  // The reference `cents` from 440 Hz, to the nearest tenth of a hertz and within 415..466 Hz.
  static ReferencePitch from_cents(double cents) {
    const double tenths = std::round(StandardReferenceTenths * std::exp2(cents / 1200.0));
    const double kept = std::fmin(std::fmax(tenths, LowestReferenceTenths), HighestReferenceTenths);
    return ReferencePitch{static_cast<int>(kept)};
  }
};

// The reference's frequency as the user reads it: "449.8".
inline std::string reference_text(ReferencePitch reference) {
  return std::to_string(reference.tenths_hz / 10) + "." + std::to_string(reference.tenths_hz % 10);
}

// What the user chose to analyse at: a reference pitch, or the recording's own tuning.
struct ReferenceChoice {
  bool automatic = false;
  ReferencePitch pitch;  // when not automatic
  bool operator==(const ReferenceChoice&) const = default;
};

// Reads "auto" or a frequency of A4 in hertz from 415 to 466 ("449.8", "440"; taken to the
// nearest tenth). Nothing for any other text.
std::optional<ReferenceChoice> parse_reference_choice(std::string_view text);
// "auto", or the frequency as reference_text writes it: the text parse_reference_choice reads back.
std::string reference_choice_text(ReferenceChoice choice);

}  // namespace sonarod::viewer
