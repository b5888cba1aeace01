// Dialogs that answer from a script instead of asking a user, and record what they were shown.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace sonarod::platform {

class ScriptedDialogs : public Dialogs {
 public:
  // The answers of the next open dialogs, in order: a path, or no value for "cancelled".
  // An open dialog with no answer left is cancelled.
  std::deque<std::optional<std::string>> open_answers;

  // Everything shown so far.
  std::vector<OpenFileRequest> open_requests;
  std::vector<std::string> messages;      // texts of plain message boxes
  std::vector<std::string> informations;  // texts of information boxes

  std::optional<std::string> open_file(const OpenFileRequest& request) override;
  void message(const std::string& text) override { messages.push_back(text); }
  void information(const std::string& title, const std::string& text) override;
};

}  // namespace sonarod::platform
