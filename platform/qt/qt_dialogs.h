// The dialogs as Qt shows them, owned by a window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/files/dialogs.h"

namespace sonarod::platform {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* owner) : owner_(owner) {}

  std::optional<std::string> open_file(const OpenFileRequest& request) override;
  std::optional<std::string> save_file(const SaveFileRequest& request) override;
  void message(const std::string& text) override;
  void information(const std::string& title, const std::string& text) override;
  int ask(const Question& question) override;

  // The "caption|pattern|..." filter as Qt's "caption;;caption" list (captions carry the patterns).
  static QString qt_filter(const std::string& filter);

 private:
  QPointer<QWidget> owner_;
};

}  // namespace sonarod::platform
