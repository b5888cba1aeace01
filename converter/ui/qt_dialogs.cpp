/*
 * Shows the converter's file dialogs and message boxes with Qt's own, converting between
 * std::string and QString on the way. Filters are rewritten into Qt's form first, and an empty
 * name coming back becomes an empty optional.
 */
#include "converter/ui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace sonarod::converter {
namespace {

// "sdwファイル (*.sdw)|*.sdw" → "sdwファイル (*.sdw)": Qt reads the patterns from the description.
QString qt_filter(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  QStringList parts = text.split('|');
  QStringList filters;
  // The parts are taken in pairs: "A (*.a)|*.a|B|*.b" gives "A (*.a);;B (*.b)". A last part
  // without a partner is dropped, so text without any '|' gives an empty filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    filters << (description.contains('(') ? description : description + " (" + parts[i + 1] + ")");
  }
  return filters.join(";;");
}

std::optional<std::string> chosen(const QString& name) {
  // Qt returns an empty name when the dialog is cancelled.
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

}  // namespace

std::optional<std::string> QtDialogs::open_file_name(const std::string& filter) {
  return chosen(QFileDialog::getOpenFileName(parent_, QString(), QString(), qt_filter(filter)));
}

std::optional<std::string> QtDialogs::save_file_name(const std::string& filter, const std::string& proposed) {
  return chosen(QFileDialog::getSaveFileName(parent_, QString(), QString::fromStdString(proposed), qt_filter(filter),
                                             nullptr, QFileDialog::DontConfirmOverwrite));
}

void QtDialogs::show_message(const std::string& text) {
  // The box is built by hand to have no icon, which QMessageBox::information() would add. exec()
  // returns once it is closed.
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("sdw2mid"), QString::fromStdString(text), QMessageBox::Ok,
                  parent_);
  box.exec();
}

void QtDialogs::show_information(const std::string& text) {
  QMessageBox::information(parent_, QStringLiteral("sdw2mid"), QString::fromStdString(text), QMessageBox::Ok);
}

}  // namespace sonarod::converter
