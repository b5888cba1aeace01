#include "platform/files/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/fifo.h"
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

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A writer killed while writing (kill -9 during an analysis or a save): runs in a child process
// that opens a ReplacingFile beside `target`, writes, tells the parent through `ready` and then
// waits to be killed or (when `finish` is readable) commits. Returns the child's id.
pid_t start_writer(const std::string& target, int ready_fd, int finish_fd) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  sonarod::platform::ReplacingFile file;
  const bool opened = file.open(target) && file.write("child data", 10);
  const char byte = opened ? 'y' : 'n';
  if (::write(ready_fd, &byte, 1) != 1) ::_exit(3);
  char go = 0;
  if (::read(finish_fd, &go, 1) != 1) ::_exit(4);
  ::_exit(file.commit() ? 0 : 5);
}

// Temporary files of killed writers used to stay for ever (a 1 MB *.part-PID-N after every
// killed analysis). The next write beside them removes those of processes that are gone, and
// leaves a live writer's alone.
TEST(ReplacingFile, TheNextWriteRemovesTheTemporariesOfKilledWritersOnly) {
  test_support::ScratchFolder folder;
  const std::string target = folder.file("song.sac");
  int ready[2], finish[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(finish), 0);
  const auto wait_ready = [&] {
    char byte = 0;
    return ::read(ready[0], &byte, 1) == 1 && byte == 'y';
  };

  // One writer killed in the middle of its write, one still writing.
  const pid_t killed = start_writer(target, ready[1], finish[0]);
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(wait_ready());
  const pid_t live = start_writer(folder.file("song.sdw"), ready[1], finish[0]);
  ASSERT_GT(live, 0);
  ASSERT_TRUE(wait_ready());
  ::kill(killed, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  const std::set<std::string> left = names_in(folder.path());
  ASSERT_EQ(left.size(), 2u) << "both temporaries are there";
  // "<target>.sonarod-part-<pid>-<n>"; n counts the process's temporary files.
  const std::string killed_prefix = "song.sac.sonarod-part-" + std::to_string(killed) + "-";
  const std::string live_temporary = *std::prev(left.end());
  ASSERT_TRUE(left.begin()->starts_with(killed_prefix)) << *left.begin();
  ASSERT_TRUE(live_temporary.starts_with("song.sdw.sonarod-part-" + std::to_string(live) + "-")) << live_temporary;

  // A leftover of a process that is gone, but that some live process holds locked, is kept.
  const std::string locked = folder.file("song.mid.sonarod-part-" + std::to_string(killed) + "-7");
  put(locked, "x");
  const int lock_fd = ::open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(lock_fd, LOCK_EX), 0);
  // Leftovers of the earlier naming are recognised beside the same target only.
  put(folder.file("song.sac.part-" + std::to_string(killed) + "-2"), "x");
  put(folder.file("other.sac.part-" + std::to_string(killed) + "-2"), "x");
  // Names that only look alike are not ours.
  put(folder.file("notes.sonarod-part-x-1"), "x");
  put(folder.file("song.sac.part-1-2-3"), "x");

  sonarod::platform::ReplacingFile file;
  ASSERT_TRUE(file.open(target));
  ASSERT_TRUE(file.write("new", 3));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(content_of(target), "new");
  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"song.sac", live_temporary, "song.mid.sonarod-part-" + std::to_string(killed) + "-7",
                                   "other.sac.part-" + std::to_string(killed) + "-2", "notes.sonarod-part-x-1",
                                   "song.sac.part-1-2-3"}));

  // The live writer finishes its file undisturbed.
  ASSERT_EQ(::write(finish[1], "g", 1), 1);
  ASSERT_EQ(::waitpid(live, &status, 0), live);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(content_of(folder.file("song.sdw")), "child data");
  ::close(lock_fd);
  for (int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
}

TEST(ReplacingFile, ALinkIsFollowedAndTheFileItNamesReplaced) {
  test_support::ScratchFolder folder;
  std::filesystem::create_directories(folder.file("store/deep"));
  put(folder.file("store/deep/song.sdw"), "old");
  // A chain of links, relative and absolute.
  std::filesystem::create_symlink("deep/song.sdw", folder.file("store/inner.sdw"));
  std::filesystem::create_symlink(folder.file("store/inner.sdw"), folder.file("song.sdw"));

  sonarod::platform::ReplacingFile file;
  ASSERT_TRUE(file.open(folder.file("song.sdw")));
  ASSERT_TRUE(file.write("new", 3));
  ASSERT_TRUE(file.commit());
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("song.sdw")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("store/inner.sdw")));
  EXPECT_EQ(content_of(folder.file("store/deep/song.sdw")), "new");
  EXPECT_EQ(names_in(folder.file("store/deep")), std::set<std::string>{"song.sdw"});

  // A link to nothing yet: the file it names is created.
  std::filesystem::create_symlink("store/new.mid", folder.file("new.mid"));
  ASSERT_TRUE(file.open(folder.file("new.mid")));
  ASSERT_TRUE(file.write("made", 4));
  ASSERT_TRUE(file.commit());
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("new.mid")));
  EXPECT_EQ(content_of(folder.file("store/new.mid")), "made");

  // A loop of links is no file.
  std::filesystem::create_symlink("loop-b", folder.file("loop-a"));
  std::filesystem::create_symlink("loop-a", folder.file("loop-b"));
  EXPECT_FALSE(file.open(folder.file("loop-a")));
}

TEST(ReplacingFile, AFifoOrDeviceIsNotReplaced) {
  test_support::ScratchFolder folder;
  ASSERT_TRUE(test_support::make_fifo(folder.file("fifo.sac")));
  std::filesystem::create_symlink("/dev/null", folder.file("null.sac"));
  for (const char* name : {"fifo.sac", "null.sac"}) {
    sonarod::platform::ReplacingFile file;
    EXPECT_FALSE(file.open(folder.file(name))) << name;
    EXPECT_FALSE(file.commit()) << name;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder.file("fifo.sac")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"fifo.sac", "null.sac"}));
}

// The analysis worker, the recovery writer and the UI thread each save files at once. Writers
// that start together on the same target all get temporary files of their own, each with its
// own number, and every commit leaves one complete content (ThreadSanitizer sees the numbering).
TEST(ReplacingFile, WritersOnSeveralThreadsTakeTemporaryNamesOfTheirOwn) {
  test_support::ScratchFolder folder;
  const std::string target = folder.file("song.sac");
  constexpr int Writers = 4;
  constexpr int Rounds = 25;
  for (int round = 0; round < Rounds; ++round) {
    std::vector<sonarod::platform::ReplacingFile> files(Writers);
    std::vector<char> opened(Writers, 0);
    std::latch start(Writers);
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w) {
      threads.emplace_back([&, w] {
        start.arrive_and_wait();
        opened[std::size_t(w)] = files[std::size_t(w)].open(target) ? 1 : 0;
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int w = 0; w < Writers; ++w) ASSERT_TRUE(opened[std::size_t(w)]) << "writer " << w;
    // One temporary file per open writer, all in the folder at once.
    std::set<std::string> names = names_in(folder.path());
    names.erase("song.sac");
    ASSERT_EQ(names.size(), std::size_t(Writers)) << "round " << round;
    for (const std::string& name : names) EXPECT_NE(name.find(".sonarod-part-"), std::string::npos) << name;
    for (int w = 0; w < Writers; ++w) {
      const std::string text = "writer " + std::to_string(w);
      ASSERT_TRUE(files[std::size_t(w)].write(text.data(), text.size()));
      ASSERT_TRUE(files[std::size_t(w)].commit());
      EXPECT_EQ(content_of(target), text);
    }
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"song.sac"});
  }
}

}  // namespace
