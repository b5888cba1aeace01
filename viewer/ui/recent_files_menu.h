// The File menu's list of the recordings opened last (at most eight, the newest first), kept in
// the settings file (through the window's SettingsBinder). Files that no longer exist leave the
// list when it is shown.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace sonarod::viewer {

class SettingsBinder;

class RecentFilesMenu : public QObject {
  Q_DECLARE_TR_FUNCTIONS(RecentFilesMenu)

 public:
  // Adds the submenu at the end of `file_menu`; choosing an entry calls `open` with its path.
  // The list is kept in the settings file of `settings`.
  RecentFilesMenu(QMenu& file_menu, SettingsBinder& settings, std::function<void(const std::string&)> open,
                  QObject* parent);

  // After `path` has opened: first in the list, and the list saved.
  void add(const std::string& path);
  // Drops the files that are gone (saving the list when one was) and
  // rebuilds the entries; done each time the submenu is about to show.
  void refresh();

  QMenu* menu() const { return menu_; }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  void rebuild();

  QMenu* menu_;
  SettingsBinder& settings_;
  std::function<void(const std::string&)> open_;
  std::vector<std::string> paths_;
};

}  // namespace sonarod::viewer
