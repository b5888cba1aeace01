// Dialogs that answer from a script instead of asking a user, and record what they were shown.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/dialogs.h"

namespace sonarod::platform {

class ScriptedDialogs : public Dialogs {
 public:
  // The answers of the next open and save dialogs, in order: a path, or no value for "cancelled".
  // A dialog with no answer left is cancelled.
  std::deque<std::optional<std::string>> open_answers;
  std::deque<std::optional<std::string>> save_answers;
  // The buttons chosen in the next questions, in order; a question with no answer left is
  // cancelled (its cancel button).
  std::deque<int> question_answers;

  struct InformationBox {
    std::string title;
    std::string text;
  };

  // Everything shown so far.
  std::vector<OpenFileRequest> open_requests;
  std::vector<SaveFileRequest> save_requests;
  std::vector<std::string> messages;              // texts of plain message boxes
  std::vector<InformationBox> information_boxes;  // information boxes, title and text apart
  std::vector<std::string> informations;          // the same, each as its title, a line break, its text
  std::vector<Question> questions;

  std::optional<std::string> open_file(const OpenFileRequest& request) override;
  std::optional<std::string> save_file(const SaveFileRequest& request) override;
  void message(const std::string& text) override { messages.push_back(text); }
  void information(const std::string& title, const std::string& text) override;
  int ask(const Question& question) override;
};

}  // namespace sonarod::platform
