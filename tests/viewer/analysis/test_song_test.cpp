// The test-song generator's ground truth against what FluidSynth plays: the tempo map's beats and
// onsets, the metre's downbeats, the lead on top of an ensemble, and the band's detuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/media/fluid_synth_out.h"
#include "tools/song_render.h"
#include "tools/test_song.h"

namespace sonarod::tools {
namespace {

constexpr double Rate = 44100;

SongRecipe short_recipe(const char* name, Metre metre, TempoCurve tempo, double detune = 0) {
  SongRecipe recipe = clean_recipe(name, 73, 96, false, 10, 77, 67, 88);
  recipe.metre = metre;
  recipe.tempo = tempo;
  recipe.detune_cents = detune;
  return recipe;
}

std::vector<double> intervals(const std::vector<double>& times) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}

TEST(TestSongs, BeatsFollowTheMetreAndTheTempoCurve) {
  struct Case {
    Metre metre;
    TempoCurve tempo;
  };
  const Case cases[] = {{FourFour, TempoCurve::Steady},      {ThreeFour, TempoCurve::Rubato},
                        {SixEight, TempoCurve::Accelerando}, {ThreeFour, TempoCurve::Ritardando},
                        {FourFour, TempoCurve::Fermata},     {SixEight, TempoCurve::Steady}};
  for (const Case& c : cases) {
    const TestSong song = compose_song(short_recipe("metre", c.metre, c.tempo));
    const std::string what = std::to_string(c.metre.beats_per_bar) + " beats of " +
                             std::to_string(c.metre.beat_quavers) + " quavers, curve " + std::to_string(int(c.tempo));
    EXPECT_EQ(song.metre, c.metre) << what;
    ASSERT_GE(song.beats_s.size(), 12u) << what;
    ASSERT_EQ(song.downbeats_s.size() * std::size_t(c.metre.beats_per_bar), song.beats_s.size()) << what;
    for (std::size_t bar = 0; bar < song.downbeats_s.size(); ++bar)
      EXPECT_EQ(song.downbeats_s[bar], song.beats_s[bar * std::size_t(c.metre.beats_per_bar)]) << what;
    const std::vector<double> gaps = intervals(song.beats_s);
    const double nominal = 60.0 / 96;  // the recipe's beats a minute, whatever the beat's unit
    const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
    switch (c.tempo) {
      case TempoCurve::Steady:
        EXPECT_NEAR(*shortest, nominal, 1e-4) << what;
        EXPECT_NEAR(*longest, nominal, 1e-4) << what;
        break;
      case TempoCurve::Rubato:
        EXPECT_GT(*longest / *shortest, 1.08) << what << ": the tempo breathes";
        EXPECT_GT(*shortest, nominal / 1.16) << what;
        EXPECT_LT(*longest, nominal / 0.84) << what;
        for (std::size_t i = 1; i < gaps.size(); ++i)
          EXPECT_NEAR(gaps[i] / gaps[i - 1], 1.0, 0.1) << what << ": smooth, beat " << i;
        break;
      case TempoCurve::Accelerando:
        EXPECT_LT(gaps.back(), gaps.front() / 1.25) << what;
        for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_LE(gaps[i], gaps[i - 1] + 1e-9) << what;
        break;
      case TempoCurve::Ritardando:
        EXPECT_NEAR(gaps.front(), nominal, 1e-4) << what;
        EXPECT_GT(gaps.back(), 1.5 * nominal) << what;
        break;
      case TempoCurve::Fermata:
        EXPECT_GT(*longest, 2.5 * nominal) << what;
        EXPECT_EQ(std::count_if(gaps.begin(), gaps.end(), [&](double g) { return g > 1.1 * nominal; }), 1) << what;
        break;
    }
  }
}

// What FluidSynth plays: the lead's note-ons (channel 1) and the kick drum's, in seconds.
struct Played {
  std::vector<PlayedNote> notes;
  std::vector<double> seconds(int channel, int key = -1) const {
    std::vector<double> times;
    for (const PlayedNote& note : notes)
      if (note.channel == channel && (key < 0 || note.key == key)) times.push_back(double(note.sample) / Rate);
    return times;
  }
};

Played play(const TestSong& song, std::vector<std::int16_t>* samples = nullptr) {
  const std::string soundfont = platform::find_soundfont();
  Played played;
  const auto rendered = render_midi(song.midi_file, soundfont, &played.notes);
  EXPECT_TRUE(rendered.has_value()) << song.recipe.name;
  if (rendered && samples != nullptr) *samples = *rendered;
  return played;
}

// FluidSynth's player restarts its clock at each tempo change on its own 1 ms grid, so a song whose
// tempo changes on every beat drifts from the exact times by about 0.1 ms a change: within 5 ms
// over these 10 s songs (the note scores allow 50 ms).
constexpr double PlayerSlack = 0.005;

// In dotted-beat cells every note lies within one dotted beat (a dotted minim within its bar, from
// the downbeat) and every phrase starts on a beat; written in whole quavers at random, the same
// recipe has notes across the beats or phrases starting between them.
TEST(TestSongs, DottedBeatCellsGroupTheQuaversOfSixEightInThrees) {
  struct Shape {
    int across_beats = 0;       // notes sounding past the end of the beat they start in
    int phrases_off_beat = 0;   // notes after a rest that start off a beat
    int second_quavers = 0;     // notes starting on the second quaver of a beat
    int third_quavers = 0;      // and on the third
  };
  auto shape_of = [](unsigned seed, bool cells) {
    SongRecipe recipe = short_recipe("cells", SixEight, TempoCurve::Steady);
    recipe.seconds = 20;
    recipe.seed = seed;
    recipe.ensemble = Ensemble::StringQuartet;
    recipe.dotted_beat_cells = cells;
    const TestSong song = compose_song(recipe);
    const double quaver = 60.0 / recipe.tempo_bpm / 3;
    Shape shape;
    double previous_end = -1;
    for (const MelodyNote& note : song.melody) {
      const double on = note.onset_s / quaver;
      EXPECT_NEAR(on, std::round(on), 1e-3) << seed << ": onsets on quavers";
      const long q = std::lround(on);
      const long last = long(std::floor(note.end_s / quaver - 1e-3));  // the quaver it ends in
      const bool whole_bar = q % 6 == 0 && last / 6 == q / 6;
      if (last / 3 != q / 3 && !whole_bar) ++shape.across_beats;
      if (note.onset_s - previous_end > quaver / 2 && q % 3 != 0) ++shape.phrases_off_beat;
      if (q % 3 == 1) ++shape.second_quavers;
      if (q % 3 == 2) ++shape.third_quavers;
      previous_end = note.end_s;
    }
    return shape;
  };
  Shape cells, quavers;
  for (unsigned seed : {3u, 11u, 29u, 47u}) {
    const Shape c = shape_of(seed, true);
    const Shape q = shape_of(seed, false);
    EXPECT_EQ(c.across_beats, 0) << seed;
    EXPECT_EQ(c.phrases_off_beat, 0) << seed;
    cells.second_quavers += c.second_quavers;
    cells.third_quavers += c.third_quavers;
    quavers.across_beats += q.across_beats;
    quavers.phrases_off_beat += q.phrases_off_beat;
  }
  EXPECT_GT(cells.second_quavers, 0) << "three quavers to a beat";
  EXPECT_GT(cells.third_quavers, 0) << "crotchet and quaver, or three quavers";
  EXPECT_GT(quavers.across_beats + quavers.phrases_off_beat, 0) << "without cells the rhythm ignores the beat";
}

TEST(TestSongs, FluidSynthPlaysTheLeadAndTheDownbeatsWhereTheTruthSays) {
  ASSERT_FALSE(platform::find_soundfont().empty()) << "a General MIDI SoundFont (scripts/install-deps)";
  std::vector<SongRecipe> recipes{short_recipe("rubato-humanised", FourFour, TempoCurve::Rubato),
                                  short_recipe("accelerando-6-8", SixEight, TempoCurve::Accelerando),
                                  short_recipe("fermata-3-4-legato", ThreeFour, TempoCurve::Fermata)};
  recipes[0].expression.humanise_ms = 25;
  recipes[0].expression.vibrato_cents = 30;
  recipes[1].expression.slide_share = 0.5;
  recipes[2].style = LeadStyle::Legato;
  for (SongRecipe& recipe : recipes) recipe.drums = true;
  for (const SongRecipe& recipe : recipes) {
    const TestSong song = compose_song(recipe);
    const Played played = play(song);
    const std::vector<double> lead = played.seconds(0);
    ASSERT_EQ(lead.size(), song.melody.size()) << recipe.name;
    for (std::size_t i = 0; i < lead.size(); ++i)
      EXPECT_NEAR(lead[i], song.melody[i].onset_s, PlayerSlack) << recipe.name << ", note " << i;
    std::size_t lead_keys = 0;
    for (const PlayedNote& note : played.notes) {
      if (note.channel == 0) {
        EXPECT_EQ(note.key, song.melody[lead_keys++].midi_note) << recipe.name;
      }
    }
    const std::vector<double> kicks = played.seconds(9, 36);
    ASSERT_GE(kicks.size(), song.downbeats_s.size()) << recipe.name;
    for (double downbeat : song.downbeats_s) {
      const auto nearest = std::min_element(kicks.begin(), kicks.end(), [&](double a, double b) {
        return std::abs(a - downbeat) < std::abs(b - downbeat);
      });
      EXPECT_NEAR(*nearest, downbeat, PlayerSlack) << recipe.name << ": a kick on every downbeat";
    }
  }
}

TEST(TestSongs, InAnEnsembleTheLeadIsTheTopVoiceOfEveryChord) {
  ASSERT_FALSE(platform::find_soundfont().empty());
  const std::pair<Ensemble, int> ensembles[] = {
      {Ensemble::BrassQuintet, 5}, {Ensemble::StringQuartet, 4}, {Ensemble::Choir, 4}, {Ensemble::Duet, 2}};
  for (const auto& [ensemble, voices] : ensembles) {
    SongRecipe recipe = short_recipe("ensemble", FourFour, TempoCurve::Steady);
    recipe.ensemble = ensemble;
    const TestSong song = compose_song(recipe);
    const Played played = play(song);
    EXPECT_TRUE(played.seconds(9).empty()) << voices << " voices: no drums";
    std::size_t leads = 0;
    for (const PlayedNote& lead : played.notes) {
      if (lead.channel != 0) continue;
      ++leads;
      std::vector<int> below;
      for (const PlayedNote& other : played.notes)
        if (other.sample == lead.sample && other.channel != 0) below.push_back(other.key);
      ASSERT_EQ(int(below.size()), voices - 1) << voices << " voices, at " << lead.sample;
      for (int key : below) EXPECT_LT(key, lead.key) << voices << " voices, at " << lead.sample;
      // The truth's second voice is the highest of the voices below, where the lead plays.
      ASSERT_LE(leads, song.second_voice.size()) << voices << " voices";
      const MelodyNote& second = song.second_voice[leads - 1];
      EXPECT_EQ(second.midi_note, *std::max_element(below.begin(), below.end())) << voices << " voices";
      EXPECT_NEAR(second.onset_s, double(lead.sample) / Rate, PlayerSlack) << voices << " voices";
    }
    EXPECT_EQ(leads, song.melody.size());
    EXPECT_EQ(song.second_voice.size(), song.melody.size());
  }
}

// The pitch, in cents from `nominal_hz`, at which the spectrum of `samples` peaks within ±100
// cents (a Hann-windowed Fourier sum at each cent).
double peak_cents(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count, double nominal_hz) {
  double best = -1, best_cents = 0;
  for (int cents = -100; cents <= 100; ++cents) {
    const double hz = nominal_hz * std::pow(2.0, cents / 1200.0);
    double re = 0, im = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(count));
      const double phase = 2 * std::numbers::pi * hz * double(i) / Rate;
      re += window * samples[from + i] * std::cos(phase);
      im += window * samples[from + i] * std::sin(phase);
    }
    if (re * re + im * im > best) best = re * re + im * im, best_cents = cents;
  }
  return best_cents;
}

TEST(TestSongs, ADetunedSongSoundsOffByTheCentsAsked) {
  ASSERT_FALSE(platform::find_soundfont().empty());
  for (const double detune : {0.0, 40.0, -30.0}) {
    const TestSong song = compose_song(short_recipe("detuned", FourFour, TempoCurve::Steady, detune));
    EXPECT_EQ(song.detune_cents, detune);
    std::vector<std::int16_t> samples;
    play(song, &samples);
    // The longest note of the lead, from 100 ms after its onset to its end.
    const MelodyNote& note = *std::max_element(song.melody.begin(), song.melody.end(), [](const auto& a, const auto& b) {
      return a.end_s - a.onset_s < b.end_s - b.onset_s;
    });
    ASSERT_GT(note.end_s - note.onset_s, 0.3);
    const auto from = std::size_t((note.onset_s + 0.1) * Rate);
    const auto count = std::size_t((note.end_s - note.onset_s - 0.15) * Rate);
    ASSERT_LE(from + count, samples.size());
    const double nominal_hz = 440 * std::pow(2.0, (note.midi_note - 69) / 12.0);
    EXPECT_NEAR(peak_cents(samples, from, count, nominal_hz), detune, 4) << "asked " << detune << " cents";
  }
}

}  // namespace
}  // namespace sonarod::tools
