/*
 * The open, save and question dialogs each record the request, then take the front answer of their
 * own queue, so the queues are filled before the calls and the records read afterwards.
 */
#include "platform/files/scripted_dialogs.h"

namespace sonarod::platform {

namespace {

// An empty queue and a queued empty optional both return no value, but only the second uses up an
// entry.
std::optional<std::string> next_answer(std::deque<std::optional<std::string>>& answers) {
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

std::optional<std::string> ScriptedDialogs::open_file(const OpenFileRequest& request) {
  open_requests.push_back(request);
  return next_answer(open_answers);
}

std::optional<std::string> ScriptedDialogs::save_file(const SaveFileRequest& request) {
  save_requests.push_back(request);
  return next_answer(save_answers);
}

void ScriptedDialogs::information(const std::string& title, const std::string& text) {
  information_boxes.push_back({title, text});
  informations.push_back(title + "\n" + text);
}

int ScriptedDialogs::ask(const Question& question) {
  questions.push_back(question);
  if (question_answers.empty()) return question.cancel_index();
  const int answer = question_answers.front();
  question_answers.pop_front();
  return answer;
}

}  // namespace sonarod::platform
