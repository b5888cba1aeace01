// The analysis of recordings other than 16-bit WAV files: decoded, first channel, 44.1 kHz.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/encoded_recordings.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/analysis/companion_file.h"
#include "viewer/analysis/decoded_reader.h"
#include "viewer/analysis/frame_analysis.h"

namespace sonarod::viewer {
namespace {

class DecodedAnalysis : public ::testing::Test {
 protected:
  // The level in column 36 of lavfi's 441 Hz sine (1/8 of full scale: 4096 on the 16-bit scale),
  // measured on a 16-bit WAV file at 44.1 kHz.
  double tone_level() {
    const std::string plain = folder_.file("reference.wav");
    test_support::write_wav(plain, test_support::sine(441.0, 4096.0, 2 * 44100));
    EXPECT_TRUE(analyze_recording(plain, session.recording, {}, 2));
    const double level = session.recording.levels[50][36];
    session.reset_file_state();
    return level;
  }

  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
  test_support::ScratchFolder folder_;
  test_support::MessageCapture messages_;
};

struct FormatCase {
  const char* name;
  int rate;  // Hz
  int channels;
  const char* output;
  double tolerance_db;  // lossy coding moves the level a little
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.name;
}

class DecodedFormats : public DecodedAnalysis, public ::testing::WithParamInterface<FormatCase> {};

// 441 Hz for 3 s: 150 frames, the tone's level in column 36 from the first channel (the second
// one is at half the level, a reader of the wrong channel measures 6 dB less).
TEST_P(DecodedFormats, MeasuresTheFirstChannelOnThe44100HzTimeBase) {
  const FormatCase& c = GetParam();
  const double tone = tone_level();
  const std::string path = folder_.file(c.name);
  ASSERT_TRUE(test_support::encode_recording(path, "sine=frequency=441:sample_rate=" + std::to_string(c.rate),
                                             3.0, c.channels, c.output));
  ASSERT_TRUE(analyze_recording(path, session.recording, {}, 2)) << messages_.texts().size();
  EXPECT_TRUE(messages_.texts().empty());
  // Lossy files may keep up to 2048 samples of padding at their end: at most two frames more.
  EXPECT_GE(session.recording.frame_count, 150);
  EXPECT_LE(session.recording.frame_count, 152);
  for (int f = 30; f < 120; f += 10) {
    EXPECT_NEAR(session.recording.levels[f][36], tone, c.tolerance_db) << f;
    EXPECT_LT(session.recording.levels[f][48], tone - 20.0) << f;
  }
  // Past the recording's frames the rows stay at the reset level.
  EXPECT_EQ(session.recording.levels[session.recording.frame_count][36], ResetLevel);
  EXPECT_EQ(session.recording.file_size_bytes, static_cast<std::int32_t>(std::filesystem::file_size(path)));
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodedFormats,
                         ::testing::Values(FormatCase{"s24_48k.wav", 48000, 2, "-c:a pcm_s24le", 0.02},
                                           FormatCase{"f32_96k.wav", 96000, 1, "-c:a pcm_f32le", 0.02},
                                           FormatCase{"u8_8k.wav", 8000, 1, "-c:a pcm_u8", 0.5},
                                           FormatCase{"song.mp3", 44100, 2, "-c:a libmp3lame -b:a 192k", 0.4},
                                           FormatCase{"song.flac", 44100, 2, "-c:a flac", 0.02},
                                           FormatCase{"song.m4a", 48000, 2, "-c:a aac -b:a 160k", 0.2},
                                           FormatCase{"song.ogg", 32000, 2, "-c:a libvorbis -q:a 5", 0.2},
                                           FormatCase{"song.opus", 48000, 2, "-c:a libopus -b:a 128k", 0.3}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name;
                         });

// The story: a 48 kHz file whose resampler delayed the samples showed every onset a little late
// against the same tone at 44.1 kHz. Frame by frame, with the onset at frame 0, the levels agree.
TEST_F(DecodedAnalysis, A48kHzFileGivesTheLevelsOfThe44100HzFileFrameByFrame) {
  const std::string high = folder_.file("high.wav");
  ASSERT_TRUE(
      test_support::encode_recording(high, "sine=frequency=441:sample_rate=48000", 2.0, 1, "-c:a pcm_s24le"));
  ASSERT_TRUE(analyze_recording(high, session.recording, {}, 2));
  std::vector<float> decoded(100);
  for (int f = 0; f < 100; ++f) decoded[f] = session.recording.levels[f][36];

  const std::string plain = folder_.file("plain.wav");
  test_support::write_wav(plain, test_support::sine(441.0, 4096.0, 2 * 44100));
  ASSERT_TRUE(analyze_recording(plain, session.recording, {}, 2));
  ASSERT_EQ(session.recording.frame_count, 100);
  for (int f = 0; f < 100; ++f) EXPECT_NEAR(decoded[f], session.recording.levels[f][36], 0.02) << f;
}

TEST_F(DecodedAnalysis, ABadFileIsRefusedWithOneMessageNamingItAndTheLevelsUntouched) {
  const std::string text = folder_.file("notes.mp3");
  std::ofstream(text) << "milk, eggs, and a song to learn\n";
  const std::string silent_video = folder_.file("silent.mkv");
  ASSERT_TRUE(test_support::run_ffmpeg("-f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v ffv1 \"" +
                                       silent_video + "\""));
  const std::string cut = folder_.file("cut.mp3");
  ASSERT_TRUE(test_support::encode_recording(cut, "sine=frequency=441:sample_rate=44100", 4.0, 2,
                                             "-c:a libmp3lame -b:a 128k"));
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  const std::string long_flac = folder_.file("long.flac");
  ASSERT_TRUE(test_support::encode_recording(long_flac, "sine=frequency=441:sample_rate=8000", 1300.0, 1,
                                             "-c:a flac"));

  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {text, "サポート外のファイルです: notes.mp3"},
      {silent_video, "音声が入っていないファイルです: silent.mkv"},
      {cut, "壊れているか途中で切れているファイルです: cut.mp3"},
      {long_flac, "20 分を超えるファイルは開けません: long.flac"},
      {folder_.file("gone.mp3"), "ファイルがオープンできません."},
  };
  for (const auto& c : cases) {
    messages_.clear();
    session.reset_file_state();
    EXPECT_FALSE(analyze_recording(c.path, session.recording, {}, 2)) << c.path;
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{c.message});
  }
  session.reset_file_state();
}

// A file that does not state its length (an MP3 without its length header) is found too long
// while it is decoded: the analysis stops at the levels' capacity and refuses it.
TEST_F(DecodedAnalysis, AFileFoundLongerThan20MinutesWhileDecodedIsRefused) {
  const std::string path = folder_.file("lecture.mp3");
  ASSERT_TRUE(test_support::encode_recording(path, "sine=frequency=441:sample_rate=8000", 1200.5, 1,
                                             "-c:a libmp3lame -b:a 8k -write_xing 0"));
  platform::AudioDecoder decoder;
  ASSERT_EQ(decoder.open(path), platform::DecoderOpenResult::Ok);
  ASSERT_FALSE(decoder.format().length_stated_by_stream) << "the case this test is about";
  EXPECT_FALSE(analyze_recording(path, session.recording, {}, 2));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"20 分を超えるファイルは開けません: lecture.mp3"});
  session.reset_file_state();
}

TEST(CompanionFile, AWavFileKeepsItsNamesEveryOtherRecordingAddsToItsWholeName) {
  const struct {
    const char* recording;
    const char* cache;
  } cases[] = {
      {"/music/song.wav", "/music/song.sac"},
      {"/music/song.WAV", "/music/song.sac"},
      {"/music/song", "/music/song.sac"},
      {"/music.d/song", "/music.d/song.sac"},
      {"/music/song.mp3", "/music/song.mp3.sac"},
      {"/music/song.flac", "/music/song.flac.sac"},
      {"/music/take.1.m4a", "/music/take.1.m4a.sac"},
      {"/music/.wav", "/music/.sac"},
  };
  for (const auto& c : cases) EXPECT_EQ(companion_path(c.recording, ".sac"), c.cache) << c.recording;
  EXPECT_EQ(companion_path("/music/song.mp3", ".sdw"), "/music/song.mp3.sdw");
}

}  // namespace
}  // namespace sonarod::viewer
