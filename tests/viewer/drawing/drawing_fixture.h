// A fresh model for each drawing test: no file state left from another test, the instrument setup
// at its start values, the drawing file hooks recording their calls, and everything put back after.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "viewer/analysis/model.h"
#include "viewer/drawing/drawing_file.h"

namespace drawing_test {

class DrawingModel : public ::testing::Test {
 protected:
  void SetUp() override { restore(); }
  void TearDown() override { restore(); }

  // An open file of `frames` frames, stopped.
  static void open_file_of(int frames) {
    sonaro::FrameCount = frames;
    sonaro::PlayState = 1;
  }

  static void restore() {
    sonaro::FileStateResetHooks = {};
    sonaro::DrawingFileHooks = {};
    sonaro::reset_file_state();
    sonaro::DrawFileName.clear();
    std::fill(std::begin(sonaro::ChannelProgram), std::end(sonaro::ChannelProgram), 0);
    std::fill(std::begin(sonaro::ChannelVolume), std::end(sonaro::ChannelVolume), 127);
    std::fill(std::begin(sonaro::ClickedNotes), std::end(sonaro::ClickedNotes), 0);
  }
};

}  // namespace drawing_test
