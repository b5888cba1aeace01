// The dialogs the converter window uses: choosing the input and the output file, the plain message
// box and the About box. The program shows them with Qt (QtDialogs); tests give the answers and
// read the texts. Filters are written "description (*.ext)|*.ext".
#pragma once

#include <optional>
#include <string>

namespace sonarod::converter {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The chosen existing file name, or nothing when the user cancels.
  virtual std::optional<std::string> open_file_name(const std::string& filter) = 0;
  // The chosen file name to write, starting from `proposed`, or nothing when the user cancels.
  // An existing file is replaced without asking.
  virtual std::optional<std::string> save_file_name(const std::string& filter, const std::string& proposed) = 0;
  // A plain message box with an OK button.
  virtual void show_message(const std::string& text) = 0;
  // An information box with an OK button.
  virtual void show_information(const std::string& text) = 0;
};

}  // namespace sonarod::converter
