// The dialogs the programs show: the open dialog, the plain message box and the information box.
// The windows talk to this interface; QtDialogs shows real dialogs, ScriptedDialogs answers from
// a script and records what was shown (tests).
#pragma once

#include <optional>
#include <string>

namespace sonarod::platform {

struct OpenFileRequest {
  std::string initial_folder;  // empty: the platform's default folder
  // Choices as "caption|pattern|caption|pattern...", e.g. "wavファイル (*.wav)|*.wav|その他 (*.*)|*.*";
  // the first is preselected.
  std::string filter;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Asks for an existing file; the chosen path, or no value when the user cancelled.
  virtual std::optional<std::string> open_file(const OpenFileRequest& request) = 0;
  // A plain message box: the text and an OK button.
  virtual void message(const std::string& text) = 0;
  // An information box with one OK button.
  virtual void information(const std::string& title, const std::string& text) = 0;
};

}  // namespace sonarod::platform
