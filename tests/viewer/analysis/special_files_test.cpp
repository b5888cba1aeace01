// A FIFO named as a recording, its cache or the loudness table: before, opening it waited for a
// writer that never came and the viewer froze for good. Each reader now refuses it at once, as a
// file that cannot be opened.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fifo.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/analysis/loudness.h"
#include "viewer/analysis/wav_reader.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

// Each row pairs the name the FIFO takes with the read that meets it. The loop makes the FIFO
// first, and the row's own function then writes any ordinary file it needs beside it.
TEST(SpecialFiles, AFifoIsRefusedAtOnceByEveryReaderOfTheAnalysis) {
  struct Case {
    const char* what;
    const char* fifo_name;
    std::function<bool(const std::string& folder, Session& session)> read;  // true: the file was taken
  };
  const Case cases[] = {
      {"a FIFO as the recording", "song.wav",
       [](const std::string& folder, Session& session) {
         WavReader reader;
         return reader.open(folder + "/song.wav", session.recording);
       }},
      {"a FIFO as the recording whose cache is asked for", "song.wav",
       [](const std::string& folder, Session& session) {
         // An ordinary file takes the cache's name, so the recording is the only FIFO in this
         // case.
         test_support::write_wav(folder + "/song.sac", std::vector<std::int16_t>(10));
         return read_cache(folder + "/song.wav", session.recording);
       }},
      {"a FIFO as the cache", "song.sac",
       [](const std::string& folder, Session& session) {
         // The reverse of the case above: the recording is an ordinary file of ten zero samples,
         // and read_cache is still given the recording's path, not the FIFO's.
         test_support::write_wav(folder + "/song.wav", std::vector<std::int16_t>(10));
         return read_cache(folder + "/song.wav", session.recording);
       }},
      {"a FIFO as loudness.dat", "loudness.dat",
       [](const std::string& folder, Session& session) {
         return read_loudness_file(folder + "/loudness.dat", session.loudness);
       }},
  };
  const auto session = std::make_unique<Session>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, because the names recur: song.wav is a FIFO in the first two
    // cases and an ordinary file in the third.
    test_support::ScratchFolder folder;
    const std::string fifo = folder.file(c.fifo_name);
    // Without the FIFO a read could fail merely because the file is missing, and the case would
    // pass without testing anything.
    ASSERT_TRUE(test_support::make_fifo(fifo));
    test_support::MessageCapture messages;
    // Starts as true so that only a read that returned false can satisfy the last check.
    bool taken = true;
    EXPECT_TRUE(test_support::returns_within([&] { taken = c.read(folder.path().string(), *session); }, fifo))
        << "the reader waited on the FIFO";
    EXPECT_FALSE(taken);
  }
}

TEST(SpecialFiles, TheWavReaderSaysItCannotOpenAFifoOrAFolder) {
  test_support::ScratchFolder folder;
  ASSERT_TRUE(test_support::make_fifo(folder.file("fifo.wav")));
  std::filesystem::create_directory(folder.file("folder.wav"));
  const auto session = std::make_unique<Session>();
  // The capture is made anew for each name, so the comparison below sees one open's messages.
  for (const char* name : {"fifo.wav", "folder.wav"}) {
    test_support::MessageCapture messages;
    WavReader reader;
    EXPECT_TRUE(test_support::returns_within(
        [&] { EXPECT_FALSE(reader.open(folder.file(name), session->recording)); }, folder.file(name)));
    // Comparing the whole list demands exactly one message: silence fails, and so does a second
    // message after this one.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"ファイルがオープンできません."}) << name;
  }
}

}  // namespace
}  // namespace sonarod::viewer
