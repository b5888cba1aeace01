/*
 * Feeds the tuning command synthesised WAV files whose detuning is known, and checks its exit
 * status and both text streams. Each test calls a small wrapper that runs the command on string
 * streams, so no process is started. Measured figures are compared with the cents used to build
 * the tones, within a tolerance.
 */
#include "viewer/app/tuning_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/analysis/tuning.h"

namespace sonarod::viewer {
namespace {

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

CommandResult tuning(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_tuning_command(arguments, out, err);
  return {status, out.str(), err.str()};
}

// A few harmonic notes `cents` from A4 = 440 Hz.
std::vector<std::int16_t> tune(double cents) {
  std::vector<std::int16_t> samples;
  for (int note : {57, 60, 64, 69, 72, 76}) {
    // Equal temperament around note 69: with 38.2 cents, note 69 itself becomes 440 × 2^(38.2 /
    // 1200), about 449.8 Hz.
    const double hz = 440.0 * std::exp2((note - 69) / 12.0 + cents / 1200.0);
    for (int n = 0; n < 22050; ++n) {
      double value = 0.0;
      // The weights 1, 1/2, 1/3 and 1/4 add up to less than 2.1, so 6000 times the sum stays below
      // 12600 and fits 16 bits.
      for (int h = 1; h <= 4; ++h) value += std::sin(2.0 * 3.141592653589793 * h * hz * n / 44100.0) / h;
      samples.push_back(static_cast<std::int16_t>(std::lround(6000.0 * value)));
    }
  }
  return samples;
}

TEST(TuningCommand, PrintsOneLinePerFileAndGoesOnPastBadOnes) {
  test_support::ScratchFolder folder;
  const std::string sharp = folder.file("sharp.wav");
  const std::string flat = folder.file("-flat.wav");
  const std::string silent = folder.file("silent.wav");
  test_support::write_wav(sharp, tune(38.2));
  test_support::write_wav(flat, tune(-21.0));
  test_support::write_wav(silent, std::vector<std::int16_t>(44100));
  const std::string missing = folder.file("missing.wav");

  // The two failing files stand between the good ones, so the line for the flat file proves that
  // the run went on.
  const CommandResult run = tuning({sharp, missing, silent, "--", flat});
  EXPECT_EQ(run.status, 1);
  // FILE<TAB>±C.C cents<TAB>A4 = H.H Hz, the two figures agreeing with each other and the truth.
  const std::regex line(R"(([^\t\n]+)\t([+-][0-9]+\.[0-9]) cents\tA4 = ([0-9]+\.[0-9]) Hz\n)");
  std::smatch parts;
  std::string rest = run.out;
  for (const auto& [path, cents] : {std::pair{sharp, 38.2}, std::pair{flat, -21.0}}) {
    // match_continuous ties each match to the start of the remaining text, so stray output before
    // a line fails too.
    ASSERT_TRUE(std::regex_search(rest, parts, line, std::regex_constants::match_continuous)) << run.out;
    EXPECT_EQ(parts[1], path);
    EXPECT_NEAR(std::stod(parts[2]), cents, 0.5);
    // Rounding to 0.1 Hz costs at most 0.05, so the Hz figure has to follow from the cents as
    // printed.
    EXPECT_NEAR(std::stod(parts[3]), 440.0 * std::exp2(std::stod(parts[2]) / 1200.0), 0.051);
    rest = parts.suffix();
  }
  EXPECT_TRUE(rest.empty()) << run.out;
  EXPECT_EQ(run.err, "SonaroD: " + missing + ": " + TuningCannotOpenMessage + "\nSonaroD: " + silent + ": " +
                         NoPitchedSoundMessage + "\n");

  const CommandResult good = tuning({sharp});
  EXPECT_EQ(good.status, 0);
  EXPECT_TRUE(good.err.empty());
}

TEST(TuningCommand, RefusesBadUsage) {
  // The first two name no file, the others start with an unknown option; all give 2, not the 1 of
  // a failed file.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"--"}, {"--reference", "a.wav"}, {"-x"}}) {
    const CommandResult run = tuning(arguments);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(arguments);
    EXPECT_NE(run.err.find("usage: SonaroD --tuning"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace
}  // namespace sonarod::viewer
