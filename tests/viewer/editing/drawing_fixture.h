// A fresh session for each drawing test, and the drawing file hooks for the test to record calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "viewer/editing/drawing_file.h"
#include "viewer/session/session.h"

namespace drawing_test {

class DrawingModel : public ::testing::Test {
 protected:
  // An open file of `frames` frames, stopped.
  void open_file_of(int frames) {
    session.recording.frame_count = frames;
    session.playback = sonarod::viewer::PlaybackState::Ready;
  }

  std::unique_ptr<sonarod::viewer::Session> owned_session_ = std::make_unique<sonarod::viewer::Session>();
  sonarod::viewer::Session& session = *owned_session_;
  // What the drawing file operations call outside the session; tests record the calls.
  sonarod::viewer::DrawingHooks hooks;
};

}  // namespace drawing_test
