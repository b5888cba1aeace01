/*
 * Keeps the recent list under numbered keys of an IniFile. read_recent_files filters what
 * listed_recent_files returns, with_opened builds the new order, and write_recent_files stores it
 * in memory; saving the IniFile is left to the caller.
 */
#include "viewer/settings/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace sonarod::viewer {
namespace {

constexpr const char* Section = "Recent";

std::string key(int index) {
  // Indexes count from 0 and keys from 1: index 0 is "File1".
  return "File" + std::to_string(index + 1);
}

}  // namespace

std::vector<std::string> listed_recent_files(const IniFile& file) {
  std::vector<std::string> paths;
  for (int i = 0; i < RecentFileCount; ++i) {
    std::string path = file.read_string(Section, key(i), "");
    // Emptied keys are skipped, so entries after a gap move up.
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

std::vector<std::string> read_recent_files(const IniFile& file) {
  std::vector<std::string> paths;
  for (const std::string& path : listed_recent_files(file)) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) &&
        std::find(paths.begin(), paths.end(), path) == paths.end()) {
      paths.push_back(path);
    }
  }
  return paths;
}

void write_recent_files(IniFile& file, const std::vector<std::string>& paths) {
  for (int i = 0; i < RecentFileCount; ++i) {
    file.write_string(Section, key(i), i < static_cast<int>(paths.size()) ? paths[i] : "");
  }
}

std::vector<std::string> with_opened(std::vector<std::string> paths, const std::string& path) {
  // Removing the path before inserting it keeps it from being listed twice.
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
  paths.insert(paths.begin(), path);
  // A new path on a full list makes nine; the last one is cut.
  if (paths.size() > static_cast<std::size_t>(RecentFileCount)) paths.resize(RecentFileCount);
  return paths;
}

}  // namespace sonarod::viewer
