/*
 * Checks how a table of per-note corrections is read from text, how levels are normalised to their
 * loudest note, and how the corrections are switched on and off. One fixture gives the tests a
 * session whose loudness table starts at zero. The first test feeds texts through a scratch file
 * to the reader, while the others fill the level matrix by hand. The last one writes a cache
 * first, because refreshing starts from its levels.
 */
#include "viewer/analysis/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/support/scratch_folder.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

class Loudness : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  // Bound to what owned_session_ points at, so it must stay declared after it: members are
  // initialised in order of declaration.
  Session& session = *owned_session_;

 protected:
  void SetUp() override {
    session.reset_file_state();
    std::fill(std::begin(session.loudness), std::end(session.loudness), 0.0f);
  }
  void TearDown() override {
    session.reset_file_state();
    session.recording.cache_path.clear();
    std::fill(std::begin(session.loudness), std::end(session.loudness), 0.0f);
  }
  std::string file_with(const std::string& text) {
    const std::string path = folder_.file("loudness.dat");
    // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
    // the statement, so the text is on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  test_support::ScratchFolder folder_;
};

// Lines "1.5", "2.5", ... one per note, with `count` lines.
std::string numbered_lines(int count, const char* line_end = "\n") {
  std::ostringstream text;
  for (int i = 0; i < count; ++i) text << (i + 1) * 0.5 << line_end;
  return text.str();
}

TEST_F(Loudness, DatFileGivesOneCorrectionPerNote) {
  struct Case {
    const char* story;
    std::string text;
    bool read;
    std::vector<std::pair<int, float>> expected;  // column, correction
  };
  const Case cases[] = {
      {"74 lines", numbered_lines(74), true, {{0, 0.0f}, {1, 0.0f}, {2, 0.5f}, {36, 17.5f}, {75, 37.0f}}},
      {"CR LF line ends", numbered_lines(74, "\r\n"), true, {{2, 0.5f}, {75, 37.0f}}},
      {"70 lines: the last four notes get 0",
       numbered_lines(70),
       true,
       {{71, 35.0f}, {72, 0.0f}, {75, 0.0f}}},
      {"an empty file", "", true, {{2, 0.0f}, {75, 0.0f}}},
      {"blank space, empty lines and text after the numbers",
       "\n\n  -3.25 B1 is quiet\n\t+2 C2\n\n1e1;comment\n",
       true,
       {{2, -3.25f}, {3, 2.0f}, {4, 10.0f}, {5, 0.0f}}},
      {"a comment line after the 74 numbers",
       numbered_lines(74) + "ISO 226 at 60 phon\n",
       true,
       {{75, 37.0f}}},
      {"text on line 5", "1\n2\n3\n4\nabc\n6\n", false, {}},
      {"a sign without a number", "1\n+-2\n", false, {}},
      {"not a number", "1\nnan\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // The 9s expose cells that a successful read fails to overwrite, and show whether a refused
    // one stored the numbers before its bad line.
    std::fill(std::begin(session.loudness), std::end(session.loudness), 9.0f);
    EXPECT_EQ(read_loudness_file(file_with(c.text), session.loudness), c.read);
    if (!c.read) {
      EXPECT_EQ(session.loudness[2], 9.0f) << "a refused file leaves the table alone";
    }
    for (const auto& [column, correction] : c.expected)
      EXPECT_EQ(session.loudness[column], correction) << column;
  }
  EXPECT_FALSE(read_loudness_file(folder_.file("missing.dat"), session.loudness));
}

TEST_F(Loudness, NormalisingMakesTheLoudestNoteOfTheFileZero) {
  session.recording.frame_count = 3;
  for (int f = 0; f < 3; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) session.recording.levels[f][c] = -60.0f;
  }
  session.recording.levels[1][36] = 85.7f;
  // If row 3 counted, the maximum would be 200 and the quiet cells would end at −260 instead of
  // −145.7.
  session.recording.levels[3][36] = 200.0f;  // beyond the file: not looked at
  normalize_levels(session.recording);
  EXPECT_EQ(session.recording.levels[1][36], 0.0f);
  EXPECT_FLOAT_EQ(session.recording.levels[0][2], -145.7f);
  EXPECT_EQ(session.recording.levels[2][0], -100.0f) << "columns 0 and 1 are not levels";
  EXPECT_EQ(session.recording.levels[3][36], 200.0f);
}

TEST_F(Loudness, TogglingTheCorrectionAlwaysStartsFromTheCache) {
  // A silent file: every level −60 before normalising, 0 after.
  session.recording.frame_count = 4;
  session.playback = PlaybackState::Ready;
  session.recording.file_size_bytes = 1000;
  for (int f = 0; f < 4; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) session.recording.levels[f][c] = 0.0f;
  }
  ASSERT_TRUE(write_cache(folder_.file("quiet.wav"), session.recording));
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) session.loudness[c] = 0.1f * (c % 11) - 2.0f;
  // Columns 0 and 1 stay out: they hold 0 from SetUp and would beat the true maximum of −1.0,
  // reached where c % 11 is 10.
  const float largest = *std::max_element(session.loudness.begin() + 2, session.loudness.begin() + 76);

  refresh_levels(session, true);
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    EXPECT_FLOAT_EQ(session.recording.levels[2][c], session.loudness[c] - largest) << c;
  }
  // Column 13 has correction −1.8, so it gives −0.8 each time; correcting the already corrected
  // levels would give −1.6.
  refresh_levels(session, true);  // applied afresh, not twice
  EXPECT_FLOAT_EQ(session.recording.levels[2][13], session.loudness[13] - largest);
  refresh_levels(session, false);
  for (int f = 0; f < 4; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c)
      ASSERT_EQ(session.recording.levels[f][c], 0.0f) << f << " " << c;
  }

  // With no file open nothing is reloaded.
  session.playback = PlaybackState::NoFile;
  // A reload would replace this mark with −0.5: the cached 0, plus −1.5, minus the largest
  // correction of −1.0.
  session.recording.levels[0][5] = -7.0f;
  refresh_levels(session, true);
  EXPECT_EQ(session.recording.levels[0][5], -7.0f);
}

}  // namespace
}  // namespace sonarod::viewer
