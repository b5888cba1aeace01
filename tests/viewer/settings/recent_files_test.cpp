/*
 * Checks the list of recently opened files, first as a plain list of paths and then through the
 * settings file. Opening a path gives a new list with that path in front, and the list is written
 * to and read back from an IniFile. What comes back holds only files that exist, each of them
 * once.
 */
#include "viewer/settings/recent_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scratch_folder.h"

namespace sonarod::viewer {
namespace {

TEST(RecentFiles, TheOpenedFileComesFirstOnceAndTheListKeepsEight) {
  std::vector<std::string> paths;
  // Ten files are opened in turn, so the two oldest, /m/1 and /m/2, drop off the end.
  for (int i = 1; i <= 10; ++i) paths = with_opened(paths, "/m/" + std::to_string(i));
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/m/10", "/m/9", "/m/8", "/m/7", "/m/6", "/m/5", "/m/4", "/m/3"}));
  // A path already in the list moves to the front; nothing is lost and the length stays eight.
  paths = with_opened(paths, "/m/6");
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/m/6", "/m/10", "/m/9", "/m/8", "/m/7", "/m/5", "/m/4", "/m/3"}));
}

TEST(RecentFiles, ReadsBackWhatWasWrittenWithoutFilesThatAreGone) {
  test_support::ScratchFolder folder;
  std::vector<std::string> files;
  for (const char* name : {"a.mp3", "b.wav", "c.flac"}) {
    // The files have to be on disk, since paths without a file do not come back from reading.
    files.push_back(folder.file(name));
    std::ofstream(files.back()) << "x";
  }
  const std::string ini = folder.file("SonaroD.ini");
  {
    IniFile file(ini);
    write_recent_files(file, {files[0], folder.file("gone.ogg"), files[1], files[2], files[1]});
    ASSERT_TRUE(file.save());
  }
  EXPECT_EQ(read_recent_files(IniFile(ini)), files) << "the missing one and the repeated one are dropped";
  {
    IniFile file(ini);
    write_recent_files(file, {files[2]});
    ASSERT_TRUE(file.save());
  }
  EXPECT_EQ(read_recent_files(IniFile(ini)), std::vector<std::string>{files[2]})
      << "a shorter list empties the rest";
  EXPECT_TRUE(read_recent_files(IniFile(folder.file("none.ini"))).empty());
}

}  // namespace
}  // namespace sonarod::viewer
