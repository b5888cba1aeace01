#include "platform/audio/audio_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/encoded_recordings.h"
#include "tests/support/scratch_folder.h"

namespace sonarod::platform {
namespace {

using test_support::ScratchFolder;

struct FormatCase {
  const char* name;    // file name: its extension tells ffmpeg the container
  const char* output;  // encoder arguments
  int rate;            // Hz
  int channels;
  bool lossless;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.name;
}

const FormatCase Formats[] = {
    {"song.mp3", "-c:a libmp3lame -q:a 2", 44100, 2, false},
    {"song.flac", "-c:a flac -sample_fmt s32", 96000, 2, true},
    {"song.ogg", "-c:a libvorbis -q:a 4", 48000, 2, false},
    {"song.opus", "-c:a libopus -b:a 96k", 48000, 2, false},
    {"song.m4a", "-c:a aac -b:a 128k", 44100, 2, false},
    {"s24.wav", "-c:a pcm_s24le", 48000, 1, true},
    {"f32.wav", "-c:a pcm_f32le", 22050, 2, true},
    {"u8.wav", "-c:a pcm_u8", 8000, 1, true},
    {"six.flac", "-c:a flac", 44100, 6, true},
    {"clip.mkv", "-c:a libvorbis", 32000, 2, false},
};

// Every sample frame of the file, read from the start in pieces of `piece` frames.
std::vector<float> decode_all(AudioDecoder& decoder, int piece = 1000) {
  std::vector<float> all;
  std::vector<float> buffer(static_cast<std::size_t>(piece) * decoder.format().channel_count);
  for (;;) {
    const int got = decoder.read(buffer.data(), piece);
    all.insert(all.end(), buffer.begin(),
               buffer.begin() + static_cast<long>(got) * decoder.format().channel_count);
    if (got < piece) return all;
  }
}

class DecoderFormats : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    const FormatCase& c = GetParam();
    path_ = folder_.file(c.name);
    ASSERT_TRUE(test_support::encode_recording(
        path_, "sine=frequency=441:sample_rate=" + std::to_string(c.rate), 3.0, c.channels, c.output));
  }
  ScratchFolder folder_;
  std::string path_;
};

TEST_P(DecoderFormats, ReadsEveryChannelAtItsRateForTheWholeLength) {
  const FormatCase& c = GetParam();
  AudioDecoder decoder;
  ASSERT_EQ(decoder.open(path_), DecoderOpenResult::Ok);
  EXPECT_EQ(decoder.format().channel_count, c.channels);
  EXPECT_EQ(decoder.format().sample_rate, c.rate);
  const std::vector<float> samples = decode_all(decoder);
  EXPECT_TRUE(decoder.at_end());
  EXPECT_FALSE(decoder.failed());
  const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / c.channels;
  // The encoders' priming is taken off again; a lossy file may keep the padding of its last
  // packet where the container does not say how long it is.
  if (c.lossless) {
    EXPECT_EQ(frames, 3 * c.rate);
  } else {
    EXPECT_GE(frames, 3 * c.rate);
    EXPECT_LE(frames, 3 * c.rate + 2048);
  }
  EXPECT_EQ(decoder.position(), frames);

  // The first channel carries the tone at its full level (amplitude 1/8 of lavfi's sine), every
  // further channel at a lower one: the channels keep their order.
  std::vector<double> power(c.channels, 0.0);
  for (std::int64_t i = c.rate / 2; i < frames - c.rate / 2; ++i) {
    for (int ch = 0; ch < c.channels; ++ch) power[ch] += std::pow(samples[i * c.channels + ch], 2.0);
  }
  const double count = static_cast<double>(frames - c.rate);
  EXPECT_NEAR(std::sqrt(power[0] / count), 0.125 / std::sqrt(2.0), 0.003);
  for (int ch = 1; ch < c.channels; ++ch) EXPECT_LT(power[ch], power[ch - 1] * 0.9) << ch;
}

TEST_P(DecoderFormats, ASeekReadsTheSamplesADecodingFromTheStartReadsThere) {
  const FormatCase& c = GetParam();
  AudioDecoder whole;
  ASSERT_EQ(whole.open(path_), DecoderOpenResult::Ok);
  const std::vector<float> reference = decode_all(whole);
  const std::int64_t frames = static_cast<std::int64_t>(reference.size()) / c.channels;

  AudioDecoder decoder;
  ASSERT_EQ(decoder.open(path_), DecoderOpenResult::Ok);
  // Far back and forth, a little forward, to the start, into the last piece, past the end.
  const std::int64_t targets[] = {frames * 2 / 3 + 17, frames / 5 + 3, frames / 5 + 4000, 0, 1,
                                  frames - 300,        frames / 2,     frames + 1000};
  std::vector<float> piece(static_cast<std::size_t>(2000) * c.channels);
  for (const std::int64_t target : targets) {
    ASSERT_TRUE(decoder.seek(target)) << target;
    EXPECT_EQ(decoder.position(), target);
    const int got = decoder.read(piece.data(), 2000);
    ASSERT_EQ(got, static_cast<int>(std::clamp<std::int64_t>(frames - target, 0, 2000))) << target;
    double largest_difference = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got) * c.channels; ++i) {
      largest_difference =
          std::max(largest_difference, double(std::abs(piece[i] - reference[target * c.channels + i])));
    }
    // Lossless decoders and most lossy ones give the same bits; a lossy decoder's state after the
    // warm-up may differ in the last bits of a float.
    EXPECT_LE(largest_difference, c.lossless ? 0.0 : 1e-4) << "at " << target;
  }
}

// The lag of `signal` behind `reference` (first channels) in -range..range with the largest
// correlation over a stretch in the middle.
int best_lag(const std::vector<float>& reference, int reference_channels, const std::vector<float>& signal,
             int signal_channels, int range) {
  const std::size_t length = 4096;
  const std::size_t start = reference.size() / reference_channels / 2;
  int best = 0;
  double best_sum = -1e300;
  for (int lag = -range; lag <= range; ++lag) {
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
      sum +=
          double(reference[(start + i) * reference_channels]) * signal[(start + i + lag) * signal_channels];
    }
    if (sum > best_sum) {
      best_sum = sum;
      best = lag;
    }
  }
  return best;
}

// The story: an AAC file opened 23 ms late against its graph, because the encoder's priming
// samples were heard as part of the recording.
TEST_P(DecoderFormats, StartsAtTheFirstSampleOfTheSource) {
  const FormatCase& c = GetParam();
  const std::string source =
      "anoisesrc=color=pink:seed=7:amplitude=0.3:sample_rate=" + std::to_string(c.rate);
  const std::string lossy = folder_.file(std::string("noise_") + c.name);
  const std::string plain = folder_.file("noise.wav");
  ASSERT_TRUE(test_support::encode_recording(lossy, source, 2.0, c.channels, c.output));
  ASSERT_TRUE(test_support::encode_recording(plain, source, 2.0, 1, "-c:a pcm_f32le"));
  AudioDecoder decoder;
  ASSERT_EQ(decoder.open(plain), DecoderOpenResult::Ok);
  const std::vector<float> reference = decode_all(decoder);
  ASSERT_EQ(decoder.open(lossy), DecoderOpenResult::Ok);
  const std::vector<float> decoded = decode_all(decoder);
  EXPECT_EQ(best_lag(reference, 1, decoded, c.channels, 2500), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormats, ::testing::ValuesIn(Formats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name;
                         });

TEST(DecoderRefusals, TellsAMissingFileFromOneWithoutSoundAndFromOneItCannotRead) {
  ScratchFolder folder;
  AudioDecoder decoder;
  EXPECT_EQ(decoder.open(folder.file("gone.mp3")), DecoderOpenResult::CannotOpen);
  EXPECT_EQ(decoder.open(folder.path().string()), DecoderOpenResult::CannotOpen) << "a folder";
  EXPECT_FALSE(decoder.is_open());

  const std::string text = folder.file("notes.mp3");
  std::ofstream(text) << "This is a shopping list, not a recording.\nmilk\neggs\n";
  EXPECT_EQ(decoder.open(text), DecoderOpenResult::NotReadable);

  const std::string empty = folder.file("empty.flac");
  std::ofstream{empty};
  EXPECT_EQ(decoder.open(empty), DecoderOpenResult::NotReadable);

  const std::string silent_video = folder.file("silent.mkv");
  ASSERT_TRUE(test_support::run_ffmpeg("-f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v ffv1 \"" +
                                       silent_video + "\""));
  EXPECT_EQ(decoder.open(silent_video), DecoderOpenResult::NoAudioStream);
  EXPECT_FALSE(decoder.is_open());
}

TEST(DecoderRefusals, AVideoIsReadForItsSound) {
  ScratchFolder folder;
  const std::string video = folder.file("talk.mkv");
  ASSERT_TRUE(
      test_support::run_ffmpeg("-f lavfi -i testsrc=size=64x48:rate=10:duration=2 -f lavfi -i "
                               "sine=frequency=441:sample_rate=44100:duration=2 -c:v ffv1 -c:a flac \"" +
                               video + "\""));
  AudioDecoder decoder;
  ASSERT_EQ(decoder.open(video), DecoderOpenResult::Ok);
  EXPECT_EQ(decode_all(decoder).size(), 2u * 44100u);
  EXPECT_FALSE(decoder.failed());
}

// A file cut short or damaged inside: it opens, but the decoding ends in a failure.
TEST(DecoderRefusals, ACutShortOrDamagedFileFailsWhileItIsRead) {
  ScratchFolder folder;
  struct Damage {
    const char* name;
    const char* output;
    bool cut;  // cut in half; otherwise a run of bytes in the middle overwritten
  };
  const Damage damages[] = {
      {"cut.mp3", "-c:a libmp3lame -b:a 128k", true},
      {"cut.flac", "-c:a flac", true},
      {"damaged.flac", "-c:a flac", false},
      {"cut.wav", "-c:a pcm_s24le", true},
  };
  for (const Damage& damage : damages) {
    const std::string path = folder.file(damage.name);
    ASSERT_TRUE(
        test_support::encode_recording(path, "sine=frequency=441:sample_rate=44100", 4.0, 2, damage.output));
    const auto size = std::filesystem::file_size(path);
    if (damage.cut) {
      std::filesystem::resize_file(path, size / 2);
    } else {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(static_cast<std::streamoff>(size / 2));
      const std::string junk(4000, '\x5A');
      file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    AudioDecoder decoder;
    ASSERT_EQ(decoder.open(path), DecoderOpenResult::Ok) << damage.name;
    decode_all(decoder);
    EXPECT_TRUE(decoder.failed()) << damage.name;
  }
}

}  // namespace
}  // namespace sonarod::platform
