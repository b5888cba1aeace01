// The beat draft on short songs rendered here with FluidSynth, each showing one way the pulse was
// misread: the tempo's octave of a fast tune in running quavers, the downbeat of 3/4, a fermata, a
// choir's soft onsets, its tempo where few of its notes stand out and its re-entries after rests,
// a quartet's dotted beats and bars.
// The draft must find the song's beats and all its bars; bench/beat_draft_score measures the full
// collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/fluid_synth_out.h"
#include "tests/support/scratch_folder.h"
#include "tools/beat_score.h"
#include "tools/song_render.h"
#include "tools/test_song.h"
#include "tools/wav_image.h"
#include "viewer/analysis/beat_draft.h"
#include "viewer/opening/open_recording.h"

namespace sonarod::viewer {
namespace {

struct SongCase {
  tools::SongRecipe recipe;
  double least_f;  // the least beat F-measure accepted
};

// Every `step`-th line of the draft from the first, in seconds: with the lines of one felt beat, the
// beats; with those of a bar, the downbeats.
std::vector<double> every_line(const BeatDraft& draft, int step) {
  std::vector<double> seconds;
  for (std::size_t i = 0; i < draft.lines.size(); i += std::size_t(step))
    seconds.push_back(std::max(draft.lines[i], 0) * FrameMs / 1000.0);
  return seconds;
}

// Renders each song, analyses it as the viewer opens it and drafts its beats: the beats, the metre,
// the first downbeat and the downbeats after it must be the song's.
void expect_beats(const std::vector<SongCase>& cases) {
  ASSERT_FALSE(platform::find_soundfont().empty())
      << "a General MIDI SoundFont (scripts/install-deps installs one)";
  test_support::ScratchFolder folder;
  const auto session = std::make_unique<Session>();
  for (const SongCase& c : cases) {
    SCOPED_TRACE(c.recipe.name);
    const tools::TestSong song = tools::compose_song(c.recipe);
    const auto samples = tools::render_midi(song.midi_file, platform::find_soundfont());
    ASSERT_TRUE(samples.has_value());
    const std::string path = folder.file(c.recipe.name + ".wav");
    ASSERT_TRUE(tools::write_bytes(path, tools::make_wav_image(*samples, 44100, 1)));
    session->reset_file_state();
    LevelsOptions options;
    options.use_fallback_cache = false;
    ASSERT_TRUE(levels_loaded(load_levels(session->recording, path, options)));
    const Recording& recording = session->recording;
    const BeatDraft draft = draft_beats(recording.levels[0], ColumnCount, recording.frame_count);
    ASSERT_GE(draft.lines.size(), 2u);
    EXPECT_EQ(draft.metre, (Metre{song.metre.beats_per_bar, song.metre.beat_quavers == 3}));
    const std::vector<double> beats = every_line(draft, draft.metre.lines_per_beat());
    EXPECT_GE(tools::score_beats(song.beats_s, beats).f_measure(), c.least_f)
        << "drafted at " << draft.slowest_bpm << " to " << draft.fastest_bpm << " beats a minute";
    // The bars all through: a line too many or too few shifts every downbeat after it.
    EXPECT_GE(
        tools::score_beats(song.downbeats_s, every_line(draft, draft.metre.lines_per_bar())).f_measure(),
        c.least_f)
        << "the downbeats";
    const double first = beats.front();
    EXPECT_TRUE(std::any_of(song.downbeats_s.begin(), song.downbeats_s.end(),
                            [&](double d) { return std::abs(d - first) <= 0.07; }))
        << "the first line at " << first << " s lies on a downbeat";
  }
}

// A saxophone at 140 beats a minute in quavers over chords. The quavers repeat as well every three
// as every two, so the pulse also reads as dotted quarters at 2/3 of the tempo, three or four to a
// bar (9/8, 12/8), though the harmony changes every eight quavers, which only four quarters
// explain; and over chords held for two beats it reads as half the tempo with semiquavers.
TEST(BeatSongs, AFastTuneInQuaversIsReadInQuarterBeatsAtItsTempo) {
  expect_beats({
      {tools::clean_recipe("tenor-sax-140-half", 66, 140, false, 14, 19, 55, 76), 0.9},
      {tools::clean_recipe("tenor-sax-140-twelve-eight", 66, 140, false, 12, 6, 55, 76), 0.9},
      {tools::clean_recipe("tenor-sax-140-nine-eight", 66, 140, false, 12, 7, 55, 76), 0.9},
  });
}

// 3/4 with the bass on the downbeat and the chords on the second and third beats: the sound changes
// most where the chords come in, one beat after the harmony changed.
TEST(BeatSongs, TheBarsOfThreeBeginWithTheBass) {
  using namespace tools;
  auto in_three = [](const char* name, int program, int bpm, unsigned seed, int low, int high,
                     TempoCurve tempo, LeadStyle style, double vibrato, double slides, bool reverb,
                     double seconds) {
    // The vibrato's depth in cents, the share of notes reached by a slide.
    SongRecipe recipe = clean_recipe(name, program, bpm, reverb, seconds, seed, low, high);
    recipe.metre = ThreeFour;
    recipe.tempo = tempo;
    recipe.style = style;
    recipe.expression.vibrato_cents = vibrato;
    recipe.expression.slide_share = slides;
    return recipe;
  };
  expect_beats({
      {in_three("violin-3-4-accelerating-slides", 40, 120, 310, 62, 86, TempoCurve::Accelerando,
                LeadStyle::Detached, 45, 0.3, true, 14),
       0.9},
      {in_three("organ-3-4-long-notes", 19, 90, 309, 60, 84, TempoCurve::Steady, LeadStyle::LongNotes, 0, 0,
                false, 14),
       0.9},
      {in_three("saxophone-3-4", 66, 132, 313, 55, 76, TempoCurve::Steady, LeadStyle::Detached, 20, 0, false,
                14),
       0.9},
  });
}

// A fermata: the last beat of the middle bar held nearly three times as long, every voice holding.
// The path fills the hold with beats at the tempo around it; left there, they would shift every
// bar after it.
tools::SongRecipe with_fermata(const char* name, int program, int bpm, unsigned seed, int low, int high) {
  tools::SongRecipe recipe = tools::clean_recipe(name, program, bpm, false, 16, seed, low, high);
  recipe.tempo = tools::TempoCurve::Fermata;
  return recipe;
}

TEST(BeatSongs, AFermataHoldsOneBeat) {
  expect_beats({
      {with_fermata("trumpet-fermata", 56, 112, 71, 60, 81), 0.9},
      {with_fermata("flute-fermata", 73, 96, 72, 67, 88), 0.9},
      {with_fermata("clarinet-fermata", 71, 120, 73, 57, 81), 0.9},
  });
}

// A choir and nothing else, its voices moving together: the sung onsets hardly raise the sum of the
// levels, while the voices' own swells and beating raise it all the time, and the whole group rests
// between its phrases. The beats come from where new notes begin and the sound's spread over the
// rows changes; the bar from where the harmony changes while the voices sound (the chroma of a rest
// is no new chord), and a rest is no held beat to take out. Such a choir is still drafted less well
// than a solo: the floor is lower.
tools::SongRecipe choir(const char* name, int bpm, tools::Metre metre, unsigned seed) {
  tools::SongRecipe recipe = tools::clean_recipe(name, 52, bpm, false, 20, seed, 62, 79);
  recipe.ensemble = tools::Ensemble::Choir;
  recipe.metre = metre;
  return recipe;
}

TEST(BeatSongs, AChoirsBeatsComeFromItsNewNotesAndItsBarsFromItsChords) {
  expect_beats({
      {choir("choir-4-4-80", 80, tools::FourFour, 91), 0.65},
      {choir("choir-3-4-72", 72, tools::ThreeFour, 92), 0.65},
  });
}

// The same kind of choir where few of its notes stand out in some of the tempogram's windows: the
// sung notes swell in late and soft, and a window holding only a few of them favours the preferred
// period or the quaver, which the tempo path followed (beat F 0.26 and 0.80, bars F 0.32 and 0.77). Each window now counts by how much onset it holds, and the path keeps its period
// firmly through the thin ones.
TEST(BeatSongs, AChoirsTempoHoldsThroughTheWindowsWhereFewOfItsNotesStandOut) {
  tools::SongRecipe oohs = choir("choir-oohs-4-4-74", 74, tools::FourFour, 2002);
  oohs.lead_program = 53;
  oohs.expression = {20, 5.3, 0.15, 0, 0.12, 0};
  oohs.detune_cents = -13;
  expect_beats({
      {choir("choir-3-4-72-late-notes", 72, tools::ThreeFour, 106), 0.8},
      {oohs, 0.9},
  });
}

// Choirs in 3/4 whose notes of one to four quavers leave the beat open: their onsets repeat as well
// at two thirds of the beat or at one and a half beats, and the path took those (beat F 0.39 and
// 0.51, bars F 0.16 and 0.24). The group comes back in after each rest on a beat, a whole number of
// beats after the last re-entry, which only the beat itself fits.
TEST(BeatSongs, AChoirsReentriesAfterItsRestsFallOnItsBeats) {
  expect_beats({
      {choir("choir-3-4-72-reentries", 72, tools::ThreeFour, 101), 0.9},
      {choir("choir-3-4-72-more-reentries", 72, tools::ThreeFour, 103), 0.9},
  });
}

// A string quartet in 6/8 whose voices move together in dotted-beat cells: the bowed onsets are too
// soft for the onsets summed over the rows to show the cells, and the tempo path takes the pair of
// quavers. The lead's notes tell the dotted beat: nearly every dotted beat begins one and the longer
// notes begin on them. Beside them the same quartet in 4/4, whose quavers fall in twos, keeps its
// quarter beats.
tools::SongRecipe quartet(const char* name, int bpm, tools::Metre metre, bool cells, unsigned seed, double seconds) {
  tools::SongRecipe recipe = tools::clean_recipe(name, 40, bpm, false, seconds, seed, 64, 86);
  recipe.ensemble = tools::Ensemble::StringQuartet;
  recipe.metre = metre;
  recipe.dotted_beat_cells = cells;
  recipe.expression.vibrato_cents = 25;
  recipe.expression.vibrato_hz = 5.3;
  return recipe;
}

TEST(BeatSongs, AQuartetsDottedBeatsComeFromTheLeadsNotes) {
  expect_beats({
      {quartet("quartet-6-8-cells-59", 59, tools::SixEight, true, 144, 20), 0.85},
      {quartet("quartet-6-8-cells-59-longer", 59, tools::SixEight, true, 150, 30), 0.85},
      {quartet("quartet-4-4-90", 90, tools::FourFour, false, 144, 20), 0.85},
  });
}

// The same quartet in 6/8 where the lead's notes fit its dotted beats less clearly, read as 3/4 at
// 1.5 times its dotted beat with the bar lines right (beat F 0.33). Its notes begin on both dotted
// beats of the bar, and the second lies half-way through the second beat of 3/4, where the group's
// onsets are at least those on the second and third beats.
TEST(BeatSongs, AQuartetInSixEightBeginsItsNotesOnTheFourthQuaver) {
  expect_beats({{quartet("quartet-6-8-cells-60", 60, tools::SixEight, true, 149, 30), 0.65}});
}

// A string quartet whose voices move with the lead in 3/4 and in 4/4, each note on the chord of the
// bar where it begins, the notes held over the bar lines wherever they fall: the harmony on the beats
// changes as often a beat or two after the bar line as on it, and the group's re-entries after its
// rests fall anywhere in the bar. Where the chord changes from one of the lead's notes to the next
// tells the bar.
TEST(BeatSongs, AQuartetsBarsComeFromTheChordsOfTheLeadsNotes) {
  expect_beats({
      {quartet("quartet-3-4-87", 87, tools::ThreeFour, false, 144, 20), 0.85},
      {quartet("quartet-3-4-79", 79, tools::ThreeFour, false, 142, 40), 0.85},
      {quartet("quartet-4-4-90-longer", 90, tools::FourFour, false, 150, 30), 0.8},
  });
}

// Groups in 3/4 whose beats' harmony favours bars of four by a little while the lead's notes tell
// bars of three, leading four by less than the lead usually needs: where the beats' harmony nearly
// agrees with the lead's bar, a smaller lead takes it.
TEST(BeatSongs, AGroupsBarsComeFromTheLeadsNotesWhereTheBeatsHarmonyNearlyAgrees) {
  expect_beats({
      {choir("choir-3-4-72-near", 72, tools::ThreeFour, 111), 0.65},
      {choir("choir-3-4-78-near", 78, tools::ThreeFour, 97), 0.65},
      {quartet("quartet-3-4-80-near", 80, tools::ThreeFour, false, 96, 20), 0.65},
  });
}

// A choir in 3/4 and voices "oohs" over a choir in 4/4, their beats found, whose harmony on the beats
// and whose lead's chords from note to note favour the other length (read as 4/4 and 3/4, bars F
// 0.40 and 0.38). Each phrase of the lead, from its first note to the end of its last, fills one or
// two bars, wherever in the bar it begins after its rest.
TEST(BeatSongs, AGroupsBarsAreAsLongAsItsLeadsPhrases) {
  tools::SongRecipe oohs;
  for (const tools::SongGroup& group : tools::song_groups("sung", "tuning"))
    for (const tools::SongRecipe& recipe : group.recipes)
      if (recipe.name == "s-choir-oohs-84") oohs = recipe;
  ASSERT_EQ(oohs.name, "s-choir-oohs-84");
  expect_beats({
      {choir("choir-3-4-72-phrases", 72, tools::ThreeFour, 104), 0.9},
      {oohs, 0.9},
  });
}

// A string quartet in 4/4 with rubato whose beat path puts a beat too many into one phrase, so that
// every bar after it is out of step (read as 3/4 before its phrases told the length, and as 4/4 with
// the bars after that phrase out of step from them, bars F 0.35): the phrase lasts a beat more than
// whole bars on the drafted beats, and its beats are spaced again one fewer.
TEST(BeatSongs, APhraseABeatLongerThanItsBarsShowsTheBeatTooMany) {
  tools::SongRecipe quartet;
  for (const tools::SongGroup& group : tools::song_groups("ensemble", "tuning"))
    for (const tools::SongRecipe& recipe : group.recipes)
      if (recipe.name == "e-string-quartet-84") quartet = recipe;
  ASSERT_EQ(quartet.name, "e-string-quartet-84");
  expect_beats({{quartet, 0.85}});
}

}  // namespace
}  // namespace sonarod::viewer
