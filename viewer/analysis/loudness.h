// Loudness correction and normalisation of the levels.
//
// Levels are shown relative to the loudest note of the file. Optionally a fixed correction per
// note from loudness.dat is added first. Because the correction is switched on and off while a
// file is open, the uncorrected levels are always taken back from the cache file and the
// correction applied afresh, never undone by subtraction.
#pragma once

#include <string>

#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr const char* LoudnessFileName = "loudness.dat";

// Reads the 74 corrections of a loudness.dat text file into loudness[2..75]: one decimal
// number at the start of each line (blank space and empty lines before it skipped, the rest of the
// line ignored); corrections missing at the end of the file are 0. False, with LoudnessTable
// unchanged, when the file cannot be opened or text stands where a number is expected.
bool read_loudness_file(const std::string& path, LoudnessTable& loudness);

// Makes the largest note level of the file (rows 0..frame_count − 1, columns 2..75) 0 dB.
void normalize_levels(Recording& recording);

// Adds the loudness corrections to every note level of the file.
void add_loudness(Recording& recording, const LoudnessTable& loudness);

// Rebuilds the shown levels from the cache file: reload, add the correction when
// `loudness_applied` (its menu item enabled and ticked), normalise. Nothing while no file is open.
void refresh_levels(Session& session, bool loudness_applied);

}  // namespace sonarod::viewer
