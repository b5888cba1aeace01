// The tuning estimate on synthetic tones and files, and the analysis at a reference pitch.
#include "viewer/analysis/tuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/analysis/frame_analysis.h"

namespace sonarod::viewer {
namespace {

// A melody of harmonic tones (six harmonics, amplitude 1/h) on the semitones `notes` (MIDI
// numbers), each `note_seconds` long, tuned `cents` from A4 = 440 Hz, as floats in ±0.5.
std::vector<float> melody(const std::vector<int>& notes, double cents, int sample_rate, double note_seconds = 0.5) {
  std::vector<float> samples;
  const int per_note = static_cast<int>(note_seconds * sample_rate);
  for (int note : notes) {
    const double hz = 440.0 * std::exp2((note - 69) / 12.0 + cents / 1200.0);
    for (int n = 0; n < per_note; ++n) {
      double value = 0.0;
      for (int h = 1; h <= 6 && h * hz < sample_rate / 2.0; ++h) {
        value += std::sin(2.0 * std::numbers::pi * h * hz * n / sample_rate) / h;
      }
      samples.push_back(static_cast<float>(0.2 * value));
    }
  }
  return samples;
}

std::vector<std::int16_t> to_16_bits(const std::vector<float>& samples) {
  std::vector<std::int16_t> out(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(samples[i] * 32767.0));
  return out;
}

// The distance between two tunings on the circle of 100 cents.
double circular_error(double estimate, double truth) {
  const double d = estimate - truth;
  return d - 100.0 * std::round(d / 100.0);
}

const std::vector<int> Tune = {60, 62, 64, 65, 67, 69, 71, 72, 74, 67, 64, 60, 57, 55, 79, 81};

TEST(TuningEstimate, FindsTheTuningOfTonesAcrossTheCircle) {
  for (double cents : {-49.0, -45.0, -20.5, -3.0, 0.0, 2.0, 7.5, 38.2, 45.0, 49.5}) {
    const std::vector<float> samples = melody(Tune, cents, 44100);
    const TuningEstimate estimate = estimate_tuning(samples.data(), samples.size(), 44100);
    ASSERT_TRUE(estimate.found()) << cents;
    EXPECT_NEAR(circular_error(estimate.cents, cents), 0.0, 1.0) << cents << ": " << estimate.cents;
    EXPECT_GT(estimate.cents, -50.0);
    EXPECT_LE(estimate.cents, 50.0);
    EXPECT_GT(estimate.agreement, 0.8) << cents;
  }
}

// Held notes sounding together (`chord`, MIDI numbers) for `seconds`, tuned `cents` from 440 Hz, each
// with the harmonics of `amplitudes` (the fundamental's first), as floats in ±0.5.
std::vector<float> held(const std::vector<int>& chord, const std::vector<double>& amplitudes, double cents,
                        double seconds = 3.0) {
  constexpr int Rate = 44100;
  std::vector<double> values(static_cast<std::size_t>(seconds * Rate), 0.0);
  double peak = 0.0;
  for (int note : chord) {
    const double hz = 440.0 * std::exp2((note - 69) / 12.0 + cents / 1200.0);
    for (std::size_t h = 1; h <= amplitudes.size(); ++h)
      for (std::size_t n = 0; n < values.size(); ++n)
        values[n] += amplitudes[h - 1] * std::sin(2.0 * std::numbers::pi * double(h) * hz * double(n) / Rate);
  }
  for (double v : values) peak = std::max(peak, std::abs(v));
  std::vector<float> samples(values.size());
  for (std::size_t n = 0; n < values.size(); ++n) samples[n] = static_cast<float>(0.5 * values[n] / peak);
  return samples;
}

TEST(TuningEstimate, CountsOddHarmonicsAtTheirNotesPlace) {
  // Organ- and clarinet-like tones whose 3rd, 5th, 7th and 9th harmonics outweigh the fundamental:
  // counted at their own places they would pull the estimate 2 cents sharp (the 3rd) or split it.
  const std::vector<double> odd_rich = {0.3, 0.1, 1.0, 0.1, 0.7, 0.1, 0.5, 0.05, 0.4};
  const std::vector<double> fifth_and_twelfth = {0.4, 0.3, 1.0, 0.2, 0.1, 0.6};
  for (const std::vector<double>& amplitudes : {odd_rich, fifth_and_twelfth}) {
    for (double cents : {-30.0, 0.0, 17.0}) {
      std::vector<float> samples;
      for (int note : {48, 55, 60, 64, 67}) {
        const std::vector<float> tone = held({note}, amplitudes, cents, 1.5);
        samples.insert(samples.end(), tone.begin(), tone.end());
      }
      const TuningEstimate estimate = estimate_tuning(samples.data(), samples.size(), 44100);
      EXPECT_NEAR(estimate.cents, cents, 0.5) << amplitudes.size() << " harmonics, " << cents << " cents";
    }
  }
}

TEST(TuningEstimate, KeepsTemperedFifthsAndThirdsOfAChordAtTheirOwnPlaces) {
  // A tempered fifth lies 2 cents, a major third 14 cents from the harmonics' 3:2 and 5:4: the upper
  // notes of a chord of plain tones are notes of their own, not harmonics of the lowest.
  for (double cents : {-12.0, 9.0}) {
    const std::vector<float> samples = held({48, 52, 55, 60, 67}, {1.0}, cents);
    const TuningEstimate estimate = estimate_tuning(samples.data(), samples.size(), 44100);
    EXPECT_NEAR(estimate.cents, cents, 0.3) << cents;
  }
}

TEST(TuningEstimate, HoldsUnderNoiseAndAnOutOfTuneMinority) {
  // Most of the sound at +25 cents, a quieter voice at −20 cents, and noise: the majority wins.
  std::vector<float> samples = melody(Tune, 25.0, 44100);
  const std::vector<float> other = melody({48, 50, 52, 53, 55, 57, 59, 60}, -20.0, 44100, 1.0);
  const std::vector<std::int16_t> hiss = test_support::noise(1500, static_cast<int>(samples.size()));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += 0.3f * other[i] + hiss[i] / 32768.0f;
  const TuningEstimate estimate = estimate_tuning(samples.data(), samples.size(), 44100);
  EXPECT_NEAR(estimate.cents, 25.0, 2.0);
}

// A lead whose notes waver with vibrato (`vibrato_cents` either way at 5.5 Hz), each of `notes` held
// `note_seconds`, tuned `cents` from 440 Hz, six harmonics of amplitude 1/h, its peak scaled to `peak`.
std::vector<float> wavering_lead(const std::vector<int>& notes, double cents, double vibrato_cents, double peak,
                                 double note_seconds) {
  constexpr int Rate = 44100;
  std::vector<double> values;
  const int per_note = static_cast<int>(note_seconds * Rate);
  for (int note : notes) {
    const double hz = 440.0 * std::exp2((note - 69) / 12.0 + cents / 1200.0);
    double phase = 0.0;
    for (int n = 0; n < per_note; ++n) {
      const double bend = vibrato_cents * std::sin(2.0 * std::numbers::pi * 5.5 * n / Rate);
      phase += 2.0 * std::numbers::pi * hz * std::exp2(bend / 1200.0) / Rate;
      double value = 0.0;
      for (int h = 1; h <= 6; ++h) value += std::sin(h * phase) / h;
      values.push_back(value);
    }
  }
  double loudest = 0.0;
  for (double v : values) loudest = std::max(loudest, std::abs(v));
  std::vector<float> samples(values.size());
  for (std::size_t n = 0; n < values.size(); ++n) samples[n] = static_cast<float>(peak * values[n] / loudest);
  return samples;
}

double rms(const std::vector<float>& samples) {
  double energy = 0.0;
  for (float v : samples) energy += double(v) * v;
  return std::sqrt(energy / double(std::max<std::size_t>(samples.size(), 1)));
}

TEST(TuningEstimate, FollowsALoudLeadThatSoundsOffItsAccompaniment) {
  // A lead with vibrato 9 cents off its keys, 13 dB above held chords in tune whose many steady
  // partials outnumber the lead's. What one hears is the parts' tunings weighted by their levels,
  // 7.4 cents off; counted by the partials alone, the estimate stayed near the chords (+1.6 and
  // −2.4 cents).
  for (double lead_cents : {9.0, -9.0}) {
    const std::vector<float> lead =
        wavering_lead({67, 69, 71, 72, 74, 72, 71, 69, 67, 64, 65, 67}, lead_cents, 12.0, 0.6, 0.75);
    std::vector<float> chords;
    for (const std::vector<int>& chord : {std::vector<int>{48, 55, 64}, {53, 57, 60}, {43, 55, 59}}) {
      std::vector<float> part = held(chord, {1.0, 0.7, 0.5, 0.4, 0.3, 0.25, 0.2, 0.15}, 0.0, 3.0);
      for (float& v : part) v *= 0.5f;
      chords.insert(chords.end(), part.begin(), part.end());
    }
    chords.resize(lead.size());
    std::vector<float> samples(lead.size());
    for (std::size_t n = 0; n < samples.size(); ++n) samples[n] = lead[n] + chords[n];
    const double heard = lead_cents * rms(lead) / (rms(lead) + rms(chords));
    const TuningEstimate estimate = estimate_tuning(samples.data(), samples.size(), 44100);
    EXPECT_NEAR(estimate.cents, heard, 3.0) << "lead " << lead_cents << " cents off";
  }
}

TEST(TuningEstimate, FindsNothingInSilenceOrNoise) {
  const std::vector<float> silence(44100 * 3, 0.0f);
  EXPECT_FALSE(estimate_tuning(silence.data(), silence.size(), 44100).found());
  const std::vector<float> none;
  EXPECT_FALSE(estimate_tuning(none.data(), 0, 44100).found());
}

TEST(TuningEstimate, ReadsFilesAtTheirOwnRateWithTheirChannelsMixed) {
  struct Case {
    int sample_rate;
    int channels;
    double cents;
  };
  test_support::ScratchFolder folder;
  for (const Case c : {Case{44100, 1, 31.0}, Case{22050, 1, -12.0}, Case{48000, 2, 18.0}, Case{44100, 2, -41.0}}) {
    const std::vector<std::int16_t> mono = to_16_bits(melody(Tune, c.cents, c.sample_rate));
    // The second channel is silent: the mix still carries the tune.
    const std::vector<std::int16_t> samples =
        c.channels == 1 ? mono : test_support::interleave({mono, std::vector<std::int16_t>(mono.size())});
    const std::string path = folder.file("tune-" + std::to_string(c.sample_rate) + ".wav");
    test_support::write_wav(path, samples, c.sample_rate, c.channels);
    std::string error;
    const std::optional<TuningEstimate> estimate = estimate_recording_tuning(path, error);
    ASSERT_TRUE(estimate.has_value()) << error;
    EXPECT_NEAR(estimate->cents, c.cents, 1.0) << c.sample_rate << " Hz, " << c.channels << " channels";
    EXPECT_TRUE(error.empty());
  }
}

TEST(TuningEstimate, NamesAFileItCannotRead) {
  test_support::ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(estimate_recording_tuning(folder.file("missing.wav"), error).has_value());
  EXPECT_EQ(error, TuningCannotOpenMessage);
  const std::string text = folder.file("text.mp3");
  test_support::write_file(text, test_support::Bytes(5000, 'x'));
  error.clear();
  EXPECT_FALSE(estimate_recording_tuning(text, error).has_value());
  EXPECT_EQ(error, TuningUnreadableMessage);
}

TEST(TuningEstimate, WritesCentsAndReferences) {
  EXPECT_EQ(cents_text(38.24), "+38.2 cents");
  EXPECT_EQ(cents_text(-4.0), "-4.0 cents");
  EXPECT_EQ(cents_text(-0.04), "+0.0 cents");
  EXPECT_EQ(ReferencePitch::from_cents(38.2).tenths_hz, 4498);
  EXPECT_EQ(reference_text(ReferencePitch::from_cents(38.2)), "449.8");
  EXPECT_EQ(ReferencePitch::from_cents(0.0), ReferencePitch{});
  EXPECT_EQ(ReferencePitch::from_cents(-150.0).tenths_hz, LowestReferenceTenths);
  EXPECT_EQ(ReferencePitch::from_cents(150.0).tenths_hz, HighestReferenceTenths);
  EXPECT_NEAR(ReferencePitch{4150}.cents(), -101.27, 0.01);
}

// The levels of one frame of a steady tone, analysed at `reference`.
std::vector<float> tone_levels(double hz, ReferencePitch reference, const std::string& path) {
  test_support::write_wav(path, test_support::sine(hz, 8000, 44100 * 2));
  const auto recording = std::make_unique<Recording>();
  EXPECT_TRUE(analyze_recording(path, *recording, {}, 2, nullptr, reference));
  EXPECT_EQ(recording->reference, reference);
  const float* row = recording->levels[50];  // one second in
  return std::vector<float>(row, row + ColumnCount);
}

TEST(ReferenceAnalysis, EveryFilterMovesByTheReferencesRatio) {
  // A tone on a column's analysed frequency times the reference's ratio gives, at that reference,
  // the levels the plain tone gives at 440 Hz: the same peak and the same spread to the neighbours.
  test_support::ScratchFolder folder;
  for (int column : {4, 36, 60, 75}) {
    const double hz = test_support::analysed_frequency(column);
    const std::vector<float> standard = tone_levels(hz, {}, folder.file("standard.wav"));
    for (const int tenths : {LowestReferenceTenths, 4498, HighestReferenceTenths}) {
      const ReferencePitch reference{tenths};
      const std::vector<float> moved = tone_levels(hz * reference.ratio(), reference, folder.file("moved.wav"));
      EXPECT_NEAR(moved[column], standard[column], 0.1) << "tone on column " << column << ", reference " << tenths;
      for (int c = std::max(FirstNoteColumn, column - 2); c <= std::min(LastNoteColumn, column + 2); ++c) {
        if (c == column) continue;
        // The near neighbours alike; the far ones, which catch only side lobes, far below.
        if (standard[c] > standard[column] - 30.0f) {
          EXPECT_NEAR(moved[c], standard[c], 1.0) << "tone on column " << column << ", reference " << tenths << ", column " << c;
        } else {
          EXPECT_LT(moved[c], moved[column] - 30.0f) << "tone on column " << column << ", reference " << tenths << ", column " << c;
        }
      }
    }
  }
}

TEST(ReferenceAnalysis, ATuneOffByFortyCentsLandsOnOneRowAtItsOwnReference) {
  test_support::ScratchFolder folder;
  const double a4_sharp = 440.0 * std::exp2(40.0 / 1200.0);
  const int a4 = 36;  // the column of A4
  const std::vector<float> at_standard = tone_levels(a4_sharp, {}, folder.file("a.wav"));
  const std::vector<float> at_own = tone_levels(a4_sharp, ReferencePitch::from_cents(40.0), folder.file("a.wav"));
  // At 440 Hz the tone spreads over A4 and A#4; at its own reference A#4 lies far below A4.
  EXPECT_LT(at_standard[a4] - at_standard[a4 + 1], 10.0f);
  EXPECT_GT(at_own[a4] - at_own[a4 + 1], 20.0f);
  EXPECT_GT(at_own[a4], at_standard[a4]);
}

TEST(ReferenceAnalysis, FramesKeepTheirInstantsAtEveryReference) {
  // A burst of 20 ms centred on frame 500's instant (10 s in), on A5 at each reference: its level
  // peaks in frame 500 and falls alike on both sides (the windows stay centred on the instants).
  test_support::ScratchFolder folder;
  const std::string path = folder.file("burst.wav");
  const int a5 = 48;
  for (const int tenths : {LowestReferenceTenths, StandardReferenceTenths, 4498, HighestReferenceTenths}) {
    const ReferencePitch reference{tenths};
    std::vector<std::int16_t> samples(44100 * 12);
    const std::vector<std::int16_t> burst =
        test_support::sine(test_support::analysed_frequency(a5) * reference.ratio(), 8000, 882);
    std::copy(burst.begin(), burst.end(), samples.begin() + 441000 - 441);
    test_support::write_wav(path, samples);
    const auto recording = std::make_unique<Recording>();
    ASSERT_TRUE(analyze_recording(path, *recording, {}, 2, nullptr, reference));
    int loudest = 0;
    for (int f = 1; f < recording->frame_count; ++f) {
      if (recording->levels[f][a5] > recording->levels[loudest][a5]) loudest = f;
    }
    EXPECT_EQ(loudest, 500) << tenths;
    EXPECT_NEAR(recording->levels[499][a5], recording->levels[501][a5], 0.5) << tenths;
    EXPECT_GT(recording->levels[500][a5], recording->levels[499][a5] + 0.5f) << tenths;
  }
}

TEST(ReferenceAnalysis, ASpanOfFramesIsAnalysedAsInTheWholeAndNothingElse) {
  test_support::ScratchFolder folder;
  const std::string path = folder.file("noise.wav");
  test_support::write_wav(path, test_support::mix(test_support::noise(3000, 44100 * 6),
                                                  test_support::sine(523.0, 6000, 44100 * 6)));
  const ReferencePitch reference{4498};
  const auto whole = std::make_unique<Recording>();
  ASSERT_TRUE(analyze_recording(path, *whole, {}, 2, nullptr, reference));
  const auto part = std::make_unique<Recording>();
  ASSERT_TRUE(analyze_recording(path, *part, {}, 2, nullptr, reference, FrameSpan{100, 180}));
  EXPECT_EQ(part->frame_count, whole->frame_count);
  for (int f = 95; f < 185; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      ASSERT_EQ(part->levels[f][c], f >= 100 && f < 180 ? whole->levels[f][c] : ResetLevel) << f << " " << c;
    }
  }
}

}  // namespace
}  // namespace sonarod::viewer
