#include "platform/replacing_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/scratch_folder.h"

namespace {

std::string content_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(ReplacingFile, ReplacesTheTargetOnlyOnCommit) {
  test_support::ScratchFolder folder;
  const std::string target = folder.file("song.sac");
  put(target, "old");

  sonarod::platform::ReplacingFile file;
  ASSERT_TRUE(file.open(target));
  ASSERT_TRUE(file.write("new content", 11));
  EXPECT_EQ(content_of(target), "old") << "the old file stays until the new one is complete";
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(content_of(target), "new content");
  // Nothing but the target is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ReplacingFile, AbandonedOrFailedWritesLeaveTheOldFile) {
  test_support::ScratchFolder folder;
  const std::string target = folder.file("song.sdw");
  put(target, "old");
  {
    sonarod::platform::ReplacingFile file;
    ASSERT_TRUE(file.open(target));
    ASSERT_TRUE(file.write("half", 4));
  }  // destroyed without commit
  EXPECT_EQ(content_of(target), "old");

  // A rename that cannot happen (the target is a non-empty folder) fails and keeps everything.
  const std::string blocked = folder.file("blocked");
  std::filesystem::create_directory(blocked);
  put(folder.file("blocked/inner"), "x");
  sonarod::platform::ReplacingFile file;
  ASSERT_TRUE(file.open(blocked));
  ASSERT_TRUE(file.write("data", 4));
  EXPECT_FALSE(file.commit());
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(ReplacingFile, OpenFailsWhereNoFileCanBeCreated) {
  sonarod::platform::ReplacingFile file;
  EXPECT_FALSE(file.open("/nonexistent-folder-of-sonarod/song.sac"));
  EXPECT_FALSE(file.write("x", 1));
  EXPECT_FALSE(file.commit());
}

}  // namespace
