/*
 * Mirrors the settings' list of recent files in a submenu: add and refresh replace paths_ and
 * rebuild makes the entries anew from it.
 */
#include "viewer/ui/recent_files_menu.h"

#include <QAction>
#include <QMenu>
#include <filesystem>

#include "viewer/settings/recent_files.h"
#include "viewer/ui/settings_binder.h"

namespace sonarod::viewer {

RecentFilesMenu::RecentFilesMenu(QMenu& file_menu, SettingsBinder& settings,
                                 std::function<void(const std::string&)> open, QObject* parent)
    : QObject(parent),
      menu_(file_menu.addMenu(tr("最近使ったファイル (&R)"))),
      settings_(settings),
      open_(std::move(open)) {
  connect(menu_, &QMenu::aboutToShow, this, [this] { refresh(); });
  // Filled now because rebuild disables an empty submenu, and a disabled one cannot be opened to
  // cause a refresh.
  paths_ = settings_.recent_files();
  rebuild();
}

void RecentFilesMenu::add(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // /a/../b.wav is listed as /b.wav; if no absolute path can be made, the text stays as given.
  paths_ = with_opened(settings_.recent_files(), error ? path : absolute.lexically_normal().string());
  settings_.save_recent_files(paths_);
  rebuild();
}

void RecentFilesMenu::refresh() {
  paths_ = settings_.recent_files();
  if (paths_ != settings_.listed_recent_files()) settings_.save_recent_files(paths_);
  rebuild();
}

void RecentFilesMenu::rebuild() {
  menu_->clear();
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    QString caption = QString::fromStdString(paths_[i]);
    // A single & would mark an access key instead of being shown.
    caption.replace('&', "&&");
    // The caption goes in last, so a %1 in a file name is not taken for a placeholder.
    QAction* action = menu_->addAction(QString("&%1 %2").arg(i + 1).arg(caption));
    connect(action, &QAction::triggered, this, [this, path = paths_[i]] { open_(path); });
  }
  menu_->setEnabled(!paths_.empty());
}

}  // namespace sonarod::viewer
