// The Help menu of the main window: "サポートページ (&S)" (also F1, through KeyCommands) shows the
// user guide in the program's own GuideWindow, made when first shown; "バージョン情報 (&A)" the
// version box.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QUrl>
#include <functional>

#include "platform/files/dialogs.h"

class QAction;
class QMenuBar;
class QWidget;

namespace sonarod::viewer {

class GuideWindow;

class HelpMenu : public QObject {
  // The texts are the main window's, as they always were.
  Q_DECLARE_TR_FUNCTIONS(MainWindow)

 public:
  // Adds the menu to `menu_bar`; the guide window is a child of `window`, and its links to web
  // pages go to `open_url`.
  HelpMenu(QMenuBar& menu_bar, QWidget& window, platform::Dialogs& dialogs, std::function<void(const QUrl&)> open_url);

  // Shows the user guide in the interface's language: found among the data files, or a line that
  // says it was not found.
  void open_support_page();
  void show_about();

  GuideWindow* guide_window() const { return guide_window_; }
  QAction* support_page_action() const { return support_page_action_; }
  QAction* about_action() const { return about_action_; }

 private:
  QWidget& window_;
  platform::Dialogs& dialogs_;
  std::function<void(const QUrl&)> open_url_;
  GuideWindow* guide_window_ = nullptr;
  QAction* support_page_action_ = nullptr;
  QAction* about_action_ = nullptr;
};

}  // namespace sonarod::viewer
