// The list of the recordings opened last, kept in the settings file: [Recent] File1 (the newest)
// to File8. Read and written by the File menu's list of recent files, whenever a file opens.
#pragma once

#include <string>
#include <vector>

#include "viewer/settings/ini_file.h"

namespace sonarod::viewer {

inline constexpr int RecentFileCount = 8;

// The files listed in `file`, newest first, as they are listed.
std::vector<std::string> listed_recent_files(const IniFile& file);
// The same without those that no longer exist (or are listed twice).
std::vector<std::string> read_recent_files(const IniFile& file);
// Writes `paths` (at most RecentFileCount) as the list; keys past its end are emptied.
void write_recent_files(IniFile& file, const std::vector<std::string>& paths);
// `paths` with `path` first: moved to the front when it is there already, the oldest dropped
// beyond RecentFileCount.
std::vector<std::string> with_opened(std::vector<std::string> paths, const std::string& path);

}  // namespace sonarod::viewer
