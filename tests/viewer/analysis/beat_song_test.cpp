// The beat draft on short songs rendered here with FluidSynth, each showing one way the pulse is
// misread: the tempo's octave of a fast tune in running quavers, and a fermata. The draft must find
// the song's beats and its bars; bench/beat_draft_score measures the full collections.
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

// The beats of the draft, one per felt beat, in seconds.
std::vector<double> felt_beats(const BeatDraft& draft) {
  std::vector<double> beats;
  for (std::size_t i = 0; i < draft.lines.size(); i += std::size_t(draft.metre.lines_per_beat()))
    beats.push_back(std::max(draft.lines[i], 0) * FrameMs / 1000.0);
  return beats;
}

// Renders each song, analyses it as the viewer opens it and drafts its beats: the beats, the metre
// and the first downbeat must be the song's.
void expect_beats(const std::vector<SongCase>& cases) {
  ASSERT_FALSE(platform::find_soundfont().empty()) << "a General MIDI SoundFont (scripts/install-deps installs one)";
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
    const std::vector<double> beats = felt_beats(draft);
    EXPECT_GE(tools::score_beats(song.beats_s, beats).f_measure(), c.least_f)
        << "drafted at " << draft.slowest_bpm << " to " << draft.fastest_bpm << " beats a minute";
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

}  // namespace
}  // namespace sonarod::viewer
