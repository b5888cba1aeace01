/*
 * Loads shared objects on first request and looks up functions in them. private_module_entry()
 * gets a path from private_module_path(), built from the location of the running executable, and
 * keeps the handle or the error text in a map under one mutex, so later requests for the same file
 * go straight to the lookup.
 */
#include "platform/files/private_module.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <system_error>

namespace sonarod::platform {
namespace {

// The folder of the running executable itself. Not program_folder(): tests move that to a scratch
// folder for their settings, while the modules stay where the build put them.
std::filesystem::path executable_folder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe.parent_path();
}

// Compares whole path components: /ab against /a gives ../ab and is outside, where a text prefix
// would match. The folder itself gives "." and counts as within.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

struct LoadedModule {
  void* handle = nullptr;
  std::string error;
};

}  // namespace

std::filesystem::path private_module_path(const std::string& file_name) {
  const std::filesystem::path folder = executable_folder();
  // A bare file name would make dlopen() search the system's library folders, so an unknown folder
  // gives an empty path instead.
  if (folder.empty()) return {};
  std::error_code error;
  if (std::filesystem::is_directory(folder / ".." / "share" / "SonaroD", error))
    return (folder / ".." / "lib" / "SonaroD" / file_name).lexically_normal();
  const std::filesystem::path beside = folder / file_name;
#ifdef SONAROD_BUILD_ROOT
  if (!std::filesystem::exists(beside, error) && is_within(folder, SONAROD_BUILD_ROOT))
    return std::filesystem::path(SONAROD_BUILD_MODULE_FOLDER) / file_name;
#endif
  return beside;
}

void* private_module_entry(const std::string& file_name, const char* entry, std::string& error) {
  // Loaded once and never unloaded: the modules start threads and hold static objects.
  static std::mutex mutex;
  static std::map<std::string, LoadedModule> modules;
  const std::lock_guard lock(mutex);
  // A failed load keeps its entry too: later calls report the same error without trying again.
  auto [place, first] = modules.try_emplace(file_name);
  LoadedModule& module = place->second;
  if (first) {
    const std::filesystem::path path = private_module_path(file_name);
    module.handle = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module.handle) {
      const char* reason = ::dlerror();
      module.error = path.empty() ? file_name + ": the program's folder is unknown"
                                  : std::string(reason ? reason : path.c_str());
    }
  }
  if (!module.handle) {
    error = module.error;
    return nullptr;
  }
  void* function = ::dlsym(module.handle, entry);
  if (!function) error = file_name + ": " + entry + " missing";
  return function;
}

}  // namespace sonarod::platform
