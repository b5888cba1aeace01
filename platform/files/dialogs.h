// The dialogs the programs show: the open and save dialogs, the plain message box, the information
// box and the question with buttons of its own. The windows talk to this interface; QtDialogs shows
// real dialogs, ScriptedDialogs answers from a script and records what was shown (tests).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sonarod::platform {

struct OpenFileRequest {
  std::string initial_folder;  // empty: the platform's default folder; a file: chosen in its folder
  // Choices as "caption|pattern|caption|pattern...", e.g. "wavファイル (*.wav)|*.wav|その他 (*.*)|*.*";
  // the first is preselected.
  std::string filter;
};

struct SaveFileRequest {
  std::string proposed_path;  // the name the dialog starts with (and its folder)
  std::string filter;         // as in OpenFileRequest
};

// A question answered with one of its buttons (for instance save, discard or cancel).
struct Question {
  std::string text;
  std::vector<std::string> buttons;  // captions, in the order shown
  int default_button = 0;            // the button Enter presses
  int cancel_button = -1;            // the button Esc and closing the box choose; -1: the last one
  int cancel_index() const { return cancel_button >= 0 ? cancel_button : int(buttons.size()) - 1; }
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Asks for an existing file; the chosen path, or no value when the user cancelled.
  virtual std::optional<std::string> open_file(const OpenFileRequest& request) = 0;
  // Asks for a file to write; the chosen path, or no value when the user cancelled. An existing
  // file is chosen without asking whether to replace it.
  virtual std::optional<std::string> save_file(const SaveFileRequest& request) = 0;
  // A plain message box: the text and an OK button, titled with the program's name.
  virtual void message(const std::string& text) = 0;
  // An information box with one OK button.
  virtual void information(const std::string& title, const std::string& text) = 0;
  // The question in a message box titled with the program's name; the index of the button chosen.
  virtual int ask(const Question& question) = 0;
};

}  // namespace sonarod::platform
