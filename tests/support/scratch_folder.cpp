/*
 * Creates a uniquely named temporary folder and removes it with its contents.
 */
#include "tests/support/scratch_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace test_support {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sonarod-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error_code, a failed removal is ignored instead of throwing from the destructor.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace test_support
