/*
 * Defines the process-wide state of the open file, its pitch naming helpers and the reset that
 * returns it to the no-file state.
 */
#include "viewer/analysis/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sonarod::viewer {

float LevelMatrix[FrameCapacity][ColumnCount];
std::uint8_t DrawLayer[FrameCapacity][ColumnCount];
float LoudnessTable[ColumnCount];

std::int32_t FrameCount = 1;
std::atomic<std::int32_t> PlayState = 0;
std::int32_t FirstFrame = 0;
std::int32_t FramePixels = 1;
std::int32_t LineWidth = 8;
std::int32_t WavFileSize = 0;
std::string CacheFileName;
std::string DrawFileName;

bool MidiOpened = false;
std::int32_t ChannelVolume[9] = {127, 127, 127, 127, 127, 127, 127, 127, 127};
std::int32_t ChannelProgram[9] = {};
std::int32_t MidiDelay = 0;
std::int32_t SoundingNotes[9][8] = {};
std::uint8_t ClickedNotes[ColumnCount] = {};

FileStateHooks FileStateResetHooks;

namespace {

// The matrices start in their reset state, before any window exists.
const bool matrices_reset_at_start = [] {
  // Static storage starts as zeros, which would read as 0 dB levels; DrawLayer needs no such fill
  // because 0 already means nothing drawn.
  std::fill(&LevelMatrix[0][0], &LevelMatrix[0][0] + FrameCapacity * ColumnCount, ResetLevel);
  return true;
}();

}  // namespace

const char* note_name_of_column(int c) {
  static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Column 2 gives 11, "B", and column 3 wraps to 0, "C".
  return names[(c + 9) % 12];
}

double nominal_frequency_of_column(int c) { return 55.0 * std::exp2(c / 12.0); }

void reset_file_state() {
  // Runs before PlayState is cleared, so the hook can still see whether a file was playing or
  // paused.
  if (FileStateResetHooks.stop) FileStateResetHooks.stop();
  PlayState = 0;
  FirstFrame = 0;
  FrameCount = 1;
  std::fill(&LevelMatrix[0][0], &LevelMatrix[0][0] + FrameCapacity * ColumnCount, ResetLevel);
  std::memset(DrawLayer, 0, sizeof DrawLayer);
  // Runs once all the fields above hold their reset values, so the hook can read them.
  if (FileStateResetHooks.after) FileStateResetHooks.after();
}

}  // namespace sonarod::viewer
