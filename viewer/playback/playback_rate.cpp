/*
 * Steps speed and pitch settings within their limits and formats them for display, holding no
 * state. Both stepping functions clamp their input first, so an out-of-range value steps from the
 * nearest limit.
 */
#include "viewer/playback/playback_rate.h"

#include <algorithm>
#include <array>

namespace sonarod::viewer {

namespace {

// Must stay in ascending order, as the binary searches below rely on it.
constexpr std::array<int, 11> UsualSpeeds{25, 50, 60, 70, 75, 80, 90, 100, 125, 150, 200};

}  // namespace

int clamp_speed(int percent) { return std::clamp(percent, MinSpeedPercent, MaxSpeedPercent); }

int clamp_semitones(int semitones) { return std::clamp(semitones, -MaxPitchSemitones, MaxPitchSemitones); }

int next_usual_speed(int percent, int direction) {
  percent = clamp_speed(percent);
  if (direction > 0) {
    const auto above = std::upper_bound(UsualSpeeds.begin(), UsualSpeeds.end(), percent);
    return above == UsualSpeeds.end() ? percent : *above;
  }
  // The first step not below percent, so the one before it is strictly lower: 77 finds 80 and
  // gives 75, while 75 finds itself and gives 70.
  const auto below = std::lower_bound(UsualSpeeds.begin(), UsualSpeeds.end(), percent);
  return below == UsualSpeeds.begin() ? percent : *(below - 1);
}

int next_fine_speed(int percent, int direction) { return clamp_speed(clamp_speed(percent) + (direction > 0 ? 1 : -1)); }

std::string speed_text(int percent) { return std::to_string(percent) + " %"; }

std::string semitones_text(int semitones) {
  if (semitones == 0) return "0";
  // The sign, then the number appended (a literal + a temporary string made GCC's optimiser warn of
  // overlapping copies, -Wrestrict, in release builds).
  std::string text = semitones > 0 ? "+" : "\u2212";
  // The sign is already in the text, so only the magnitude is appended.
  text += std::to_string(semitones > 0 ? semitones : -semitones);
  return text;
}

}  // namespace sonarod::viewer
