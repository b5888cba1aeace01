// The decoded reader's decoding thread: the samples, the length and a failure are those of a
// decoding in step with the reads; closing or cancelling while it decodes ahead stops it.
// ThreadSanitizer runs these tests (scripts/test).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/encoded_recordings.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "viewer/analysis/decoded_reader.h"
#include "viewer/analysis/frame_analysis.h"

namespace sonarod::viewer {
namespace {

// What a reader gives from its start: every sample up to its end (read in uneven pieces, as the
// analysis's chunks do), whether its length was known or it had failed before the end was read,
// and how it ended.
struct Reading {
  std::vector<float> samples;
  bool known_early = false;
  bool failed_early = false;
  bool failed = false;
  std::int32_t frames = 0;
};

Reading read_whole(const std::string& path, Decoding decoding) {
  Recording recording;
  DecodedReader reader(decoding);
  Reading reading;
  EXPECT_TRUE(reader.open(path, recording));
  constexpr int Pieces[] = {1, 4411, 65536, 250000, 7};
  for (int i = 0; !reader.length_known() && !reader.failed(); ++i) {
    const int count = Pieces[i % std::size(Pieces)];
    const std::size_t at = reading.samples.size();
    reading.samples.resize(at + static_cast<std::size_t>(count));
    reader.read_timeline(reading.samples.data() + at, count);
    // Until the reads have gone past the samples' end, neither the end nor a failure shows.
    const bool all_real = reading.samples.size() < 44100;  // well within every file here
    if (all_real && reader.length_known()) reading.known_early = true;
    if (all_real && reader.failed()) reading.failed_early = true;
    if (reading.samples.size() > 30'000'000) break;  // never: every file here ends
  }
  reading.failed = reader.failed();
  reading.frames = reader.frame_count();
  // The zeros read past the end are not the recording's.
  while (!reading.samples.empty() && reading.samples.back() == 0.0f) reading.samples.pop_back();
  return reading;
}

class DecodedReaderThread : public ::testing::Test {
 protected:
  test_support::ScratchFolder folder_;
  test_support::MessageCapture messages_;
};

TEST_F(DecodedReaderThread, DecodingAheadGivesTheSamplesOfADecodingInStep) {
  const struct {
    const char* name;
    const char* source;
    int channels;
    const char* output;
  } cases[] = {
      // Taken as they are (44.1 kHz), resampled from 48 kHz and from 32 kHz.
      {"song.mp3", "sine=frequency=441:sample_rate=44100", 2, "-c:a libmp3lame -b:a 128k"},
      {"take.flac", "anoisesrc=r=48000:c=pink:a=0.3", 1, "-c:a flac"},
      {"song.ogg", "sine=frequency=300:sample_rate=32000", 2, "-c:a libvorbis -q:a 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_.file(c.name);
    ASSERT_TRUE(test_support::encode_recording(path, c.source, 7.3, c.channels, c.output));
    const Reading ahead = read_whole(path, Decoding::Ahead);
    const Reading in_step = read_whole(path, Decoding::InStep);
    ASSERT_GT(in_step.samples.size(), 7u * 44100);
    ASSERT_EQ(ahead.samples.size(), in_step.samples.size());
    EXPECT_EQ(std::memcmp(ahead.samples.data(), in_step.samples.data(), ahead.samples.size() * sizeof(float)), 0);
    EXPECT_EQ(ahead.frames, in_step.frames);
    EXPECT_GE(ahead.frames, 365);
    EXPECT_FALSE(ahead.failed);
    EXPECT_FALSE(ahead.known_early);
  }
  EXPECT_TRUE(messages_.texts().empty());
}

// The story: a stream whose channels change in its middle (a mono MP3 with a stereo one appended)
// cannot be decoded past the change. The failure shows once the samples before it are read, as
// when nothing is decoded ahead, and the analysis refuses the file with one message.
TEST_F(DecodedReaderThread, AnErrorInTheMiddleShowsAfterTheSamplesBeforeIt) {
  const std::string mono = folder_.file("mono.mp3");
  const std::string stereo = folder_.file("stereo.mp3");
  ASSERT_TRUE(test_support::encode_recording(mono, "sine=frequency=441:sample_rate=44100", 3.0, 1,
                                             "-c:a libmp3lame -b:a 128k -write_xing 0"));
  ASSERT_TRUE(test_support::encode_recording(stereo, "sine=frequency=441:sample_rate=44100", 3.0, 2,
                                             "-c:a libmp3lame -b:a 128k -write_xing 0"));
  const std::string joined = folder_.file("joined.mp3");
  {
    std::ofstream out(joined, std::ios::binary);
    for (const std::string& part : {mono, stereo}) {
      std::ifstream in(part, std::ios::binary);
      out << in.rdbuf();
    }
  }
  const Reading ahead = read_whole(joined, Decoding::Ahead);
  const Reading in_step = read_whole(joined, Decoding::InStep);
  ASSERT_TRUE(in_step.failed) << "the case this test is about";
  EXPECT_TRUE(ahead.failed);
  EXPECT_FALSE(ahead.failed_early);
  // The first part's three seconds are there, nothing of the second.
  EXPECT_NEAR(static_cast<double>(ahead.samples.size()), 3.0 * 44100, 0.1 * 44100);
  ASSERT_EQ(ahead.samples.size(), in_step.samples.size());
  EXPECT_EQ(std::memcmp(ahead.samples.data(), in_step.samples.data(), ahead.samples.size() * sizeof(float)), 0);

  const auto session = std::make_unique<Session>();
  messages_.clear();
  EXPECT_FALSE(analyze_recording(joined, session->recording, {}, 2));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"壊れているか途中で切れているファイルです: joined.mp3"});
}

TEST_F(DecodedReaderThread, ClosingWhileTheThreadDecodesAheadStopsIt) {
  // Far longer than the samples decoded ahead: the thread waits for room when the reader closes.
  const std::string path = folder_.file("long.flac");
  ASSERT_TRUE(test_support::encode_recording(path, "sine=frequency=441:sample_rate=44100", 120.0, 2, "-c:a flac"));
  for (const int reads : {0, 1, 40}) {
    SCOPED_TRACE(reads);
    Recording recording;
    DecodedReader reader;
    ASSERT_TRUE(reader.open(path, recording));
    std::vector<float> samples(50'000);
    for (int i = 0; i < reads; ++i) reader.read_timeline(samples.data(), static_cast<int>(samples.size()));
    EXPECT_FALSE(reader.length_known());
  }  // each reader closes here, its thread decoding or waiting
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(DecodedReaderThread, ACancelledAnalysisStopsTheDecodingAndShowsNothing) {
  const std::string path = folder_.file("long.flac");
  ASSERT_TRUE(test_support::encode_recording(path, "sine=frequency=441:sample_rate=48000", 120.0, 2, "-c:a flac"));
  const auto session = std::make_unique<Session>();
  std::atomic<bool> cancel{false};
  std::vector<std::string> progress;
  const auto cancel_at_twenty = [&](const std::string& text) {
    progress.push_back(text);
    if (text == "20 %") cancel = true;
  };
  EXPECT_FALSE(analyze_recording(path, session->recording, cancel_at_twenty, 2, &cancel));
  EXPECT_EQ(progress.back(), "20 %");
  EXPECT_TRUE(messages_.texts().empty());
}

}  // namespace
}  // namespace sonarod::viewer
