/*
 * Each open request is recorded even when no answer is queued, and an answer is used up once
 * given; an information box is kept as title, newline, text.
 */
#include "platform/scripted_dialogs.h"

namespace sonarod::platform {

std::optional<std::string> ScriptedDialogs::open_file(const OpenFileRequest& request) {
  open_requests.push_back(request);
  if (open_answers.empty()) return std::nullopt;
  std::optional<std::string> answer = open_answers.front();
  open_answers.pop_front();
  return answer;
}

void ScriptedDialogs::information(const std::string& title, const std::string& text) {
  informations.push_back(title + "\n" + text);
}

}  // namespace sonarod::platform
