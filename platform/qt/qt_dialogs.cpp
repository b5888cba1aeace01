/*
 * Shows each dialog modally and returns once the user has answered, converting between the
 * std::string of Dialogs and Qt's strings. Both file dialogs build their choices with qt_filter
 * and return nothing when cancelled. owner_ reads as null once its window is destroyed, and a
 * dialog then opens without a parent.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace sonarod::platform {

QString QtDialogs::qt_filter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList choices;
  // Captions and patterns come in pairs, and a last caption without a pattern is dropped.
  // "Wave|*.wav;*.pcm|All (*.*)|*.*" becomes "Wave (*.wav *.pcm);;All (*.*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Qt reads the patterns from the parentheses of the caption; add them when the caption lacks them.
    choices << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")");
  }
  return choices.join(";;");
}

std::optional<std::string> QtDialogs::open_file(const OpenFileRequest& request) {
  const QString path = QFileDialog::getOpenFileName(owner_, QString(), QString::fromStdString(request.initial_folder),
                                                    qt_filter(request.filter));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> QtDialogs::save_file(const SaveFileRequest& request) {
  // With DontConfirmOverwrite the path of an existing file comes back without a question.
  const QString path =
      QFileDialog::getSaveFileName(owner_, QString(), QString::fromStdString(request.proposed_path),
                                   qt_filter(request.filter), nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void QtDialogs::message(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), QString::fromStdString(text),
                  QMessageBox::Ok, owner_);
  box.exec();
}

void QtDialogs::information(const std::string& title, const std::string& text) {
  QMessageBox::information(owner_, QString::fromStdString(title), QString::fromStdString(text));
}

int QtDialogs::ask(const Question& question) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                  QString::fromStdString(question.text), QMessageBox::NoButton, owner_);
  std::vector<QPushButton*> buttons;
  for (const std::string& caption : question.buttons) {
    buttons.push_back(box.addButton(QString::fromStdString(caption), QMessageBox::ActionRole));
  }
  // Without buttons the range below would be empty, so -1 is returned and no box is shown.
  if (buttons.empty()) return -1;
  // With three buttons, an index of 5 gives the last and -1 the first.
  const auto index_in_range = [&](int index) { return std::clamp(index, 0, int(buttons.size()) - 1); };
  box.setDefaultButton(buttons[std::size_t(index_in_range(question.default_button))]);
  // Escape or closing the window then counts as a click on this button.
  box.setEscapeButton(buttons[std::size_t(index_in_range(question.cancel_index()))]);
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Buttons are matched by pointer, so two with the same caption stay distinct.
    if (box.clickedButton() == buttons[i]) return int(i);
  }
  return question.cancel_index();
}

}  // namespace sonarod::platform
