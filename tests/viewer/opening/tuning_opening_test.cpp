// Opening at a reference pitch or the recording's own, and the melody draft at the recording's own
// tuning, on synthetic tunes of known tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/opening/draft_levels.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/opening/open_recording.h"

namespace sonarod::viewer {
namespace {

constexpr double NoteSeconds = 0.4;
constexpr double GapSeconds = 0.1;
const std::vector<int> Tune = {60, 62, 64, 65, 67, 69, 71, 72, 74, 72, 67, 64, 62, 60, 65, 69, 76, 74, 71, 67};

// The tune as a WAV file: harmonic tones (eight harmonics, amplitude 1/h) `cents` from A4 = 440 Hz,
// NoteSeconds each with GapSeconds of silence after.
std::string write_tune(const std::string& path, double cents) {
  std::vector<std::int16_t> samples;
  const int sound = static_cast<int>(NoteSeconds * 44100);
  const int gap = static_cast<int>(GapSeconds * 44100);
  for (int note : Tune) {
    const double hz = 440.0 * std::exp2((note - 69) / 12.0 + cents / 1200.0);
    for (int n = 0; n < sound; ++n) {
      double value = 0.0;
      for (int h = 1; h <= 8; ++h) value += std::sin(2.0 * std::numbers::pi * h * hz * n / 44100.0) / h;
      const double fade = std::min(1.0, std::min(n, sound - n) / 220.0);
      samples.push_back(static_cast<std::int16_t>(std::lround(5000.0 * fade * value)));
    }
    samples.insert(samples.end(), gap, 0);
  }
  samples.insert(samples.end(), 44100, 0);
  test_support::write_wav(path, samples);
  return path;
}

TEST(TuningOpening, TheAutomaticReferenceIsTheRecordingsOwnAndItsCacheRecordsIt) {
  test_support::ScratchFolder folder;
  const std::string sharp = write_tune(folder.file("sharp.wav"), 38.0);
  const auto recording = std::make_unique<Recording>();
  LevelsOptions automatic;
  automatic.use_fallback_cache = false;
  automatic.automatic_reference = true;
  ASSERT_EQ(load_levels(*recording, sharp, automatic), LevelsOutcome::Analysed);
  ASSERT_TRUE(recording->tuning_cents.has_value());
  EXPECT_NEAR(*recording->tuning_cents, 38.0, 1.0);
  EXPECT_EQ(recording->reference, ReferencePitch::from_cents(*recording->tuning_cents));
  EXPECT_EQ(recording->path, sharp);

  const auto again = std::make_unique<Recording>();
  EXPECT_EQ(load_levels(*again, sharp, automatic), LevelsOutcome::FromCache);
  EXPECT_EQ(again->reference, recording->reference);

  // Asked at 440 Hz the cache of the other reference is not taken; no estimate was asked for.
  const auto standard = std::make_unique<Recording>();
  LevelsOptions at_440;
  at_440.use_fallback_cache = false;
  EXPECT_EQ(load_levels(*standard, sharp, at_440), LevelsOutcome::Analysed);
  EXPECT_TRUE(standard->reference.standard());
  EXPECT_FALSE(standard->tuning_cents.has_value());

  // A recording within a few cents of 440 Hz keeps the levels and cache of 440 Hz.
  const std::string in_tune = write_tune(folder.file("in-tune.wav"), 1.5);
  const auto near = std::make_unique<Recording>();
  ASSERT_EQ(load_levels(*near, in_tune, automatic), LevelsOutcome::Analysed);
  EXPECT_NEAR(near->tuning_cents.value_or(99.0), 1.5, 1.0);
  EXPECT_TRUE(near->reference.standard());
}

// The rows of the drafted notes in time order.
std::vector<int> drafted_rows(const Session& session) {
  std::vector<int> rows;
  int previous = -1;
  for (int f = 0; f < session.recording.frame_count; ++f) {
    int row = -1;
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      if (session.drawing[f][c] != 0) row = c;
    }
    if (row >= 0 && row != previous) rows.push_back(row);
    previous = row;
  }
  return rows;
}

TEST(TuningOpening, TheDraftWorksAtTheRecordingsOwnTuning) {
  test_support::ScratchFolder folder;
  std::vector<int> expected;
  for (int note : Tune) expected.push_back(note - 35 + FirstNoteColumn);  // B1 (35) is column 2
  for (double cents : {-46.0, 46.0}) {
    const std::string path = write_tune(folder.file("tune" + std::to_string(int(cents)) + ".wav"), cents);
    const auto session = std::make_unique<Session>();
    LevelsOptions options;
    options.use_fallback_cache = false;
    options.estimate_tuning = true;
    ASSERT_EQ(open_recording(*session, path, options, {}), LevelsOutcome::Analysed);
    ASSERT_TRUE(session->recording.reference.standard());

    // The levels on screen are 46 cents off: the draft analyses at the recording's own reference.
    std::unique_ptr<Recording> own;
    const FrameTable<float>& levels = levels_at_own_tuning(session->recording, own);
    ASSERT_NE(&levels, &session->recording.levels) << cents;
    ASSERT_TRUE(own);
    EXPECT_EQ(own->reference, ReferencePitch::from_cents(session->recording.tuning_cents.value_or(0.0)));
    EXPECT_NEAR(own->reference.cents(), cents, 1.0);
    EXPECT_EQ(own->frame_count, session->recording.frame_count);

    EXPECT_EQ(draft_into_drawing(*session, 1, {0, session->recording.frame_count - 1}),
              static_cast<int>(Tune.size()))
        << cents;
    EXPECT_EQ(drafted_rows(*session), expected) << cents;

    // The same with the analysis on another thread, as the window runs it.
    session->drawing.fill(0);
    int runs = 0;
    const JobRunner on_a_worker = [&runs](const std::function<void()>& job) {
      ++runs;
      std::thread(job).join();
    };
    EXPECT_EQ(draft_into_drawing(*session, 1, {0, session->recording.frame_count - 1}, {}, on_a_worker),
              static_cast<int>(Tune.size()))
        << cents;
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(drafted_rows(*session), expected) << cents << ", analysed on a worker";
  }
}

TEST(TuningOpening, LevelsAtTheRecordingsTuningAreTheDraftsOwn) {
  test_support::ScratchFolder folder;
  const std::string path = write_tune(folder.file("tune.wav"), 30.0);
  const auto recording = std::make_unique<Recording>();
  LevelsOptions automatic;
  automatic.use_fallback_cache = false;
  automatic.automatic_reference = true;
  ASSERT_EQ(load_levels(*recording, path, automatic), LevelsOutcome::Analysed);
  std::unique_ptr<Recording> own;
  EXPECT_EQ(&levels_at_own_tuning(*recording, own), &recording->levels);
  EXPECT_FALSE(own) << "nothing analysed again";

  // Not yet estimated: the draft estimates the tuning itself.
  const auto unestimated = std::make_unique<Recording>();
  LevelsOptions at_440;
  at_440.use_fallback_cache = false;
  ASSERT_EQ(load_levels(*unestimated, path, at_440), LevelsOutcome::Analysed);
  ASSERT_FALSE(unestimated->tuning_cents.has_value());
  EXPECT_NE(&levels_at_own_tuning(*unestimated, own), &unestimated->levels);
  EXPECT_NEAR(unestimated->tuning_cents.value_or(99.0), 30.0, 1.0);

  // The draft's own analysis of the rows it uses only: those rows as the whole analysis has them,
  // the bass rows below at the floor.
  const FrameTable<float>& whole = own->levels;
  std::unique_ptr<Recording> upper;
  constexpr int FirstColumn = 16;
  ASSERT_NE(&levels_at_own_tuning(*unestimated, upper, {0, FrameCapacity, FirstColumn}), &unestimated->levels);
  ASSERT_EQ(upper->frame_count, own->frame_count);
  const float floor = *std::min_element(&upper->levels[0][FirstNoteColumn], &upper->levels[0][LastNoteColumn + 1]);
  for (int f = 0; f < own->frame_count; f += 7) {
    for (int c = FirstNoteColumn; c < FirstColumn; ++c) ASSERT_EQ(upper->levels[f][c], floor) << f << ", " << c;
    for (int c = FirstColumn; c <= LastNoteColumn; ++c)
      ASSERT_NEAR(upper->levels[f][c], whole[f][c], 1e-4) << f << ", " << c;
  }
}

}  // namespace
}  // namespace sonarod::viewer
