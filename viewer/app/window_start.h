// What the SonaroD executable hands to the window module (sonarod-window.so, loaded only when the
// window opens): the process's arguments for the application object, the language option already
// taken from them, and the recording to open, if any.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/qt/language.h"

namespace sonarod::viewer {

struct WindowStart {
  int* argc = nullptr;  // lives as long as the process: QApplication keeps it
  char** argv = nullptr;
  std::optional<platform::Language> language;  // the --lang option
  std::optional<std::string> file;             // the recording to open, if any
};

// The translation catalogues both the command lines and the window install.
inline const std::vector<std::string> TranslationCatalogues = {"sonarod", "sdw2mid"};

inline constexpr const char* WindowModuleFile = "sonarod-window.so";
inline constexpr const char* WindowModuleEntry = "sonarod_window_main";
// Runs the window until it closes and gives the process's exit status.
using WindowModuleEntryFunction = int (*)(const WindowStart& start);

}  // namespace sonarod::viewer
