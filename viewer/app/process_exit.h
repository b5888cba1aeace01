// The end of the viewer's process once its window has closed.
//
// Closing the window is where everything that must last is written: the settings, the recovery
// file (or its removal), the fallback cache's removal; the recovery writer has finished its jobs.
// What is left is teardown: the window and its parts, the embedded synthesiser and its SoundFont,
// the sound server's connection and threads, Qt's platform plugin and buses. None of it changes a
// file, and on a desktop it can keep the process for seconds after the window is gone, so the
// process ends without it: the output streams flushed, then _Exit.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace sonarod::viewer {

[[noreturn]] inline void end_process_after_close(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace sonarod::viewer
