// The converter's dialogs shown with Qt, on top of a parent window.
#pragma once

#include "converter/ui/dialogs.h"

class QWidget;

namespace sonarod::converter {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent) : parent_(parent) {}
  std::optional<std::string> open_file_name(const std::string& filter) override;
  std::optional<std::string> save_file_name(const std::string& filter, const std::string& proposed) override;
  void show_message(const std::string& text) override;
  void show_information(const std::string& text) override;

 private:
  QWidget* parent_;
};

}  // namespace sonarod::converter
