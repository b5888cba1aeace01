// The speed and pitch playback offers: speeds in whole per cent of the recording's own, 25..200,
// by the usual steps or by one per cent; pitch in semitones, −12..+12.
#pragma once

#include <string>

namespace sonarod::viewer {

inline constexpr int MinSpeedPercent = 25;
inline constexpr int MaxSpeedPercent = 200;
inline constexpr int MaxPitchSemitones = 12;

// The usual steps: 25, 50, 60, 70, 75, 80, 90, 100, 125, 150, 200 %.
// The next usual step above (`direction` > 0) or below `percent`; the end of the range stays.
int next_usual_speed(int percent, int direction);
// One per cent up or down, within the range.
int next_fine_speed(int percent, int direction);
int clamp_speed(int percent);
int clamp_semitones(int semitones);

// "75 %", and "+3" / "0" / "−2" semitones for the labels and menus.
std::string speed_text(int percent);
std::string semitones_text(int semitones);

}  // namespace sonarod::viewer
