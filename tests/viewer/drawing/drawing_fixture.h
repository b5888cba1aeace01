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
    sonarod::viewer::FrameCount = frames;
    sonarod::viewer::PlayState = 1;
  }

  static void restore() {
    sonarod::viewer::FileStateResetHooks = {};
    sonarod::viewer::DrawingFileHooks = {};
    sonarod::viewer::reset_file_state();
    sonarod::viewer::DrawFileName.clear();
    std::fill(std::begin(sonarod::viewer::ChannelProgram), std::end(sonarod::viewer::ChannelProgram), 0);
    std::fill(std::begin(sonarod::viewer::ChannelVolume), std::end(sonarod::viewer::ChannelVolume), 127);
    std::fill(std::begin(sonarod::viewer::ClickedNotes), std::end(sonarod::viewer::ClickedNotes), 0);
  }
};

}  // namespace drawing_test
