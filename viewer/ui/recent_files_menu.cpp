#include "viewer/ui/recent_files_menu.h"

#include <QAction>
#include <QMenu>
#include <filesystem>

#include "viewer/settings/ini_file.h"
#include "viewer/settings/recent_files.h"

namespace sonarod::viewer {

RecentFilesMenu::RecentFilesMenu(QMenu& file_menu, std::string settings_path,
                                 std::function<void(const std::string&)> open, QObject* parent)
    : QObject(parent),
      menu_(file_menu.addMenu(tr("最近使ったファイル (&R)"))),
      settings_path_(std::move(settings_path)),
      open_(std::move(open)) {
  connect(menu_, &QMenu::aboutToShow, this, [this] { refresh(); });
  paths_ = read_recent_files(IniFile(settings_path_));
  rebuild();
}

void RecentFilesMenu::add(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  paths_ = with_opened(read_recent_files(IniFile(settings_path_)),
                       error ? path : absolute.lexically_normal().string());
  save();
  rebuild();
}

void RecentFilesMenu::refresh() {
  const IniFile file(settings_path_);
  paths_ = read_recent_files(file);
  if (paths_ != listed_recent_files(file)) save();
  rebuild();
}

void RecentFilesMenu::save() const {
  IniFile file(settings_path_);
  write_recent_files(file, paths_);
  file.save();  // a failed write goes unreported, like every settings write
}

void RecentFilesMenu::rebuild() {
  menu_->clear();
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    QString caption = QString::fromStdString(paths_[i]);
    caption.replace('&', "&&");
    QAction* action = menu_->addAction(QString("&%1 %2").arg(i + 1).arg(caption));
    connect(action, &QAction::triggered, this, [this, path = paths_[i]] { open_(path); });
  }
  menu_->setEnabled(!paths_.empty());
}

}  // namespace sonarod::viewer
