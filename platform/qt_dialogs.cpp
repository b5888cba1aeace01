/*
 * Shows file and message dialogs through Qt Widgets, converting between UTF-8 std::string and
 * QString on the way in and out. Both file dialogs turn Qt's empty path, its sign for a cancelled
 * dialog, into no value. The calls are modal and return only once the dialog is closed.
 */
#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace sonarod::platform {

// The filter alternates captions and patterns between '|' signs. "Drawings|*.sdw;*.bak" becomes
// "Drawings (*.sdw *.bak)", and further pairs follow after ";;". The loop bound drops a last
// caption that has no pattern.
QString QtDialogs::qt_filter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList choices;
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
  // An existing path comes back without a question about overwriting it.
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

}  // namespace sonarod::platform
