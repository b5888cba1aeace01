/*
 * Builds the Help menu and answers its two items, one by passing the guide file's path to a single
 * reused guide window, the other with a version text.
 */
#include "viewer/ui/help_menu.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>

#include "viewer/settings/data_files.h"
#include "viewer/ui/guide_window.h"

namespace sonarod::viewer {

HelpMenu::HelpMenu(QMenuBar& menu_bar, QWidget& window, platform::Dialogs& dialogs,
                   std::function<void(const QUrl&)> open_url)
    : QObject(&window), window_(window), dialogs_(dialogs), open_url_(std::move(open_url)) {
  // Filled in before any GuideWindow receives it, since that window ignores web links when its
  // callback is empty.
  if (!open_url_) open_url_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  QMenu* help = menu_bar.addMenu(tr("ヘルプ(&H)"));
  // F1 opens it too (KeyCommands), unless the drawing tool is shown and takes F1 for its pen.
  support_page_action_ = help->addAction(tr("サポートページ (&S)") + "\tF1");
  connect(support_page_action_, &QAction::triggered, this, [this] { open_support_page(); });
  about_action_ = help->addAction(tr("バージョン情報 (&A)"));
  connect(about_action_, &QAction::triggered, this, [this] { show_about(); });
}

void HelpMenu::open_support_page() {
  // Closing the dialog only hides it, so the pointer stays valid and later calls reuse the window;
  // its parent deletes it.
  if (!guide_window_) guide_window_ = new GuideWindow(open_url_, &window_);
  // The file is looked up on each call, and an empty path makes show_guide display its not-found
  // line.
  guide_window_->show_guide(find_data_file(GuideWindow::guide_file_name()));
}

void HelpMenu::show_about() {
  dialogs_.information("SonaroD", tr("SonaroD  Ver.1.00\n\n"
                                     "74 個のノートフィルタで録音のメロディを調べ, MIDI に書き起こします.\n"
                                     "ユーザーガイド: ヘルプ(H) → サポートページ (S), または F1")
                                      .toStdString());
}

}  // namespace sonarod::viewer
