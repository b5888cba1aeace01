/*
 * Finds the folder the program runs from and, from that, the folder for the files it writes. The
 * other functions build on program_folder(), so an override set with set_program_folder() also
 * moves the check for an installed program and the choice of folder for its files.
 */
#include "platform/files/program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace sonarod::platform {
namespace {

std::filesystem::path& folder_override() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

std::filesystem::path program_folder() {
  if (!folder_override().empty()) return folder_override();
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error);
  return exe.parent_path();
}

void set_program_folder(std::filesystem::path folder) {
  folder_override() = std::move(folder);
}

bool program_is_installed() {
  std::error_code error;
  return std::filesystem::is_directory(program_folder() / ".." / "share" / "SonaroD", error);
}

std::filesystem::path user_config_folder() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "SonaroD";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".config" / "SonaroD";
  }
  return {};
}

std::filesystem::path program_files_folder() {
  const std::filesystem::path folder = program_folder();
  // An installed program uses the user's folder even when its own is writable.
  if (!program_is_installed() && ::access(folder.c_str(), W_OK) == 0) return folder;
  const std::filesystem::path config = user_config_folder();
  // With neither variable set there is no user folder, so the program's own is returned, writable
  // or not.
  if (config.empty()) return folder;
  std::error_code ignored;
  std::filesystem::create_directories(config, ignored);
  return config;
}

}  // namespace sonarod::platform
