#include "viewer/analysis/frame_analysis.h"

#include <cmath>

#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/model.h"
#include "viewer/analysis/wav_reader.h"

namespace sonaro {

std::string progress_text(int percent) { return std::to_string(percent) + " %"; }

bool analyze_wav(const std::string& path, const ProgressSink& progress) {
  WavReader reader;
  if (!reader.open(path)) return false;
  reader.read_initial_block();

  int threshold = 0;  // per cent
  for (int f = 0; f < FrameCount; ++f) {
    const double percent = std::trunc(f * 100.0 / FrameCount);
    if (percent >= threshold) {
      if (progress) progress(progress_text(threshold));
      threshold += 10;
    }
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) LevelMatrix[f][c] = note_power(NoteFilters[c]);
    reader.read_hop();  // also after the last frame
  }
  reader.close();

  for (int f = 0; f < FrameCount; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      const float power = LevelMatrix[f][c];
      LevelMatrix[f][c] = power <= PowerFloor ? LevelFloor : static_cast<float>(10.0 * std::log10(double(power)));
    }
  }
  return true;
}

}  // namespace sonaro
