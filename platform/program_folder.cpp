/*
 * Works the folder out afresh on each call: the override, else the executable's folder, else the
 * working directory.
 */
#include "platform/program_folder.h"

#include <system_error>

namespace sonarod::platform {
namespace {

std::filesystem::path& folder_override() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

std::filesystem::path program_folder() {
  // An empty override counts as none, so setting an empty path brings the executable's folder
  // back.
  if (!folder_override().empty()) return folder_override();
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error);
  return exe.parent_path();
}

void set_program_folder(std::filesystem::path folder) { folder_override() = std::move(folder); }

}  // namespace sonarod::platform
