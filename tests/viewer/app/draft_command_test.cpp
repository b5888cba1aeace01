// `SonaroD --draft`: its arguments, and the drawing file it writes from a recording of known notes.
#include "viewer/app/draft_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "common/drawing_format.h"
#include "platform/files/program_folder.h"
#include "tests/support/encoded_recordings.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/app/draft_arguments.h"
#include "viewer/editing/drawing_file.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

TEST(DraftArguments, ParsesTheOptionsAndRefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> arguments;
    bool accepted;
    // The file name in an accepted row, the whole error text in a refused one.
    std::string file_or_error;
    // From here on a row may stop early: the members it leaves out take these values, which are
    // what the parser must give when the options are absent.
    std::string output = {};
    int colour = 1;
    bool force = false;
    // On by default, but --beats alone turns it off; --melody beside --beats brings it back.
    bool melody = true;
    bool beats = false;
    int line_colour = 1;
  };
  // Options may stand before or after the file, and after -- a name that looks like an option is a
  // file. An option that ends the list without its value gets the same text as one with a bad
  // value. Trailing letters are refused: 3x is not read as 3.
  const std::vector<Case> cases{
      {{"song.wav"}, true, "song.wav"},
      {{"--colour", "5", "song.mp3"}, true, "song.mp3", "", 5},
      {{"song.wav", "--colour", "16", "-o", "out.sdw", "--force"}, true, "song.wav", "out.sdw", 16, true},
      {{"--", "-odd name.wav"}, true, "-odd name.wav"},
      {{"--beats", "song.wav"}, true, "song.wav", "", 1, false, false, true},
      {{"--melody", "song.wav"}, true, "song.wav", "", 1, false, true, false},
      {{"--beats", "--melody", "--line-colour", "9", "song.wav"}, true, "song.wav", "", 1, false, true, true, 9},
      {{"--line-color", "16", "--beats", "--colour", "2", "song.wav"}, true, "song.wav", "", 2, false, false, true, 16},
      {{"--", "--beats"}, true, "--beats"},
      {{"--line-colour", "0", "song.wav"}, false, "--line-colour needs a number from 1 to 16"},
      {{"--beats", "song.wav", "--line-colour"}, false, "--line-colour needs a number from 1 to 16"},
      {{"--colour", "0", "song.wav"}, false, "--colour needs a number from 1 to 16"},
      {{"--colour", "17", "song.wav"}, false, "--colour needs a number from 1 to 16"},
      {{"--colour", "3x", "song.wav"}, false, "--colour needs a number from 1 to 16"},
      {{"song.wav", "--colour"}, false, "--colour needs a number from 1 to 16"},
      {{"song.wav", "-o"}, false, "-o needs a file name"},
      {{"-o", "", "song.wav"}, false, "-o needs a file name"},
      {{"--threads", "2", "song.wav"}, false, "unknown option --threads"},
      {{}, false, "no file"},
      {{"-o", "out.sdw"}, false, "no file"},
      {{"a.wav", "b.wav"}, false, "one file at a time"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = parse_draft_arguments(c.arguments, error);
    const std::string shown = ::testing::PrintToString(c.arguments);
    ASSERT_EQ(parsed.has_value(), c.accepted) << shown << ": " << error;
    if (!c.accepted) {
      EXPECT_EQ(error, c.file_or_error) << shown;
      continue;
    }
    EXPECT_EQ(parsed->file, c.file_or_error) << shown;
    EXPECT_EQ(parsed->output, c.output) << shown;
    EXPECT_EQ(parsed->colour, c.colour) << shown;
    EXPECT_EQ(parsed->force, c.force) << shown;
    EXPECT_EQ(parsed->melody, c.melody) << shown;
    EXPECT_EQ(parsed->beats, c.beats) << shown;
    EXPECT_EQ(parsed->line_colour, c.line_colour) << shown;
  }
}

TEST(DraftArguments, TakesTheDraftsRangeAsTwoNoteNames) {
  struct Case {
    std::string range;
    int lowest = 0;  // the columns; 0: refused
    int highest = 0;
  };
  // Columns count semitones, with A4 at 36: C4 is nine lower, 27, and G#5 eleven higher, 47.
  // Letters may be small, flats are taken as well as sharps, and one note may be both ends. A#1
  // would be 1 and C#8 would be 76, each one step outside B1 to C8, which are 2 and 75.
  const std::vector<Case> cases{
      {"B1-C8", 2, 75},  {"A4-A5", 36, 48}, {"c4-g#5", 27, 47}, {"Bb3-F5", 25, 44}, {"C5-C5", 39, 39},
      {"A#1-C8"},        {"B1-C#8"},        {"G5-C4"},          {"C4"},             {"C4-"},
      {"H4-C5"},         {"C-C5"},          {"C4x-C5"},         {""},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = parse_draft_arguments({"--range", c.range, "song.wav"}, error);
    if (c.lowest == 0) {
      EXPECT_FALSE(parsed.has_value()) << c.range;
      EXPECT_EQ(error, "--range needs two notes from B1 to C8, the lower first, as C5-G6") << c.range;
      continue;
    }
    ASSERT_TRUE(parsed.has_value()) << c.range << ": " << error;
    EXPECT_EQ(parsed->lowest_column, c.lowest) << c.range;
    EXPECT_EQ(parsed->highest_column, c.highest) << c.range;
  }
  std::string error;
  // Without the option the range is the widest that can be asked for, B1 to C8.
  const auto whole = parse_draft_arguments({"song.wav"}, error);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->lowest_column, 2);
  EXPECT_EQ(whole->highest_column, 75);
  EXPECT_FALSE(parse_draft_arguments({"song.wav", "--range"}, error).has_value());
}

TEST(DraftArguments, TakesTheVoiceAsTopOrBelow) {
  struct Case {
    std::vector<std::string> arguments;
    // Three states in one: having a value means accepted, and the value says which voice. The test
    // on !c.below further down is true for an empty optional and not for one that holds false;
    // *c.below reads the value after it.
    std::optional<bool> below;  // nothing: refused
  };
  const std::vector<Case> cases{
      {{"song.wav"}, false},
      {{"--voice", "top", "song.wav"}, false},
      {{"--voice", "below", "song.wav"}, true},
      {{"--voice", "Below", "song.wav"}, std::nullopt},
      {{"--voice", "second", "song.wav"}, std::nullopt},
      {{"song.wav", "--voice"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = parse_draft_arguments(c.arguments, error);
    const std::string what = c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0];
    if (!c.below) {
      EXPECT_FALSE(parsed.has_value()) << what;
      EXPECT_EQ(error, "--voice needs top or below") << what;
      continue;
    }
    ASSERT_TRUE(parsed.has_value()) << what << ": " << error;
    EXPECT_EQ(parsed->voice_below, *c.below) << what;
  }
}

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

CommandResult draft(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_draft_command(arguments, out, err);
  return {status, out.str(), err.str()};
}

// Binary, so that the bytes come unchanged. A file that is not there gives an empty string, which
// the size checks and comparisons then show.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frames of each pen column that hold `code` in a drawing file's bytes, and whether any other
// code is there.
struct PenCells {
  std::map<int, int> frames_by_column;
  std::map<int, int> first_frame_by_column;
  bool other_codes = false;
};
PenCells pen_cells(const std::string& bytes, std::uint8_t code) {
  PenCells cells;
  for (std::size_t offset = common::DrawingFirstRowOffset; offset + common::DrawingRowBytes <= bytes.size();
       offset += common::DrawingRowBytes) {
    for (int c = common::FirstPenColumn; c <= common::LastPenColumn; ++c) {
      const auto cell = std::uint8_t(bytes[offset + std::size_t(c)]);
      // The order of the two conditions matters: the map is touched only when the code matches, so
      // it gets no entries for empty columns and its size is the number of columns with marks. The
      // count before the increment is 0 at a column's first mark, and that row's number is kept as
      // the first frame.
      if (cell == code && cells.frames_by_column[c]++ == 0) {
        cells.first_frame_by_column[c] =
            int((offset - common::DrawingFirstRowOffset) / common::DrawingRowBytes);
      }
      if (cell != code && cell != 0) cells.other_codes = true;
    }
  }
  return cells;
}

class DraftCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    sonarod::platform::set_program_folder(program_folder_.path());
    // A melody of three notes, each a tone with its octave, 0.5 s apart: A4, C5, E5 (columns 36, 39, 43).
    std::vector<std::int16_t> samples;
    for (const int column : {36, 39, 43}) {
      const double hz = test_support::analysed_frequency(column);
      // The octave lies 12 columns above its note, and the tests want three columns in total, so a
      // mark on an overtone makes them fail.
      const auto tone =
          test_support::mix(test_support::sine(hz, 9000, 20000), test_support::sine(2 * hz, 4000, 20000));
      samples.insert(samples.end(), tone.begin(), tone.end());
      // 20000 samples of tone and 2050 of silence are 22050, half a second at 44100 Hz and exactly
      // 25 frames of 882, so the notes start on whole frames.
      samples.insert(samples.end(), 2050, 0);
    }
    song_ = folder_.file("song.wav");
    test_support::write_wav(song_, samples);
  }
  void TearDown() override { sonarod::platform::set_program_folder({}); }

  test_support::ScratchFolder folder_;
  test_support::ScratchFolder program_folder_;
  std::string song_;
};

TEST_F(DraftCommand, WritesTheRecordingsDrawingWithTheMelodyInTheColourAsked) {
  const CommandResult run = draft({"--colour", "6", song_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 notes drafted: " + folder_.file("song.sdw")), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(folder_.file("song.sac"))) << "the analysis is cached as --analyze caches it";
  const std::string bytes = read_all(folder_.file("song.sdw"));
  const int frames = (3 * 22050) / 882;
  ASSERT_EQ(bytes.size(), common::drawing_file_size(frames));
  // Not const, since the lookups below use the map's operator[], which would add a missing column;
  // the size is checked first, while the map is as pen_cells left it.
  PenCells cells = pen_cells(bytes, 6);
  EXPECT_FALSE(cells.other_codes);
  ASSERT_EQ(cells.frames_by_column.size(), 3u);
  // Tone i begins at frame 25 i and sounds for 22.7 frames; the break of 2.3 frames after it is
  // shorter than the analysis window, so its mark may reach to the next note.
  for (const int i : {0, 1, 2}) {
    const int column = std::array{36, 39, 43}[std::size_t(i)];
    EXPECT_NEAR(cells.first_frame_by_column[column], 25 * i, 1) << "column " << column;
    // At least 21 of the 22.7 sounding frames must be marked, and no more than the 25 up to the
    // next note.
    EXPECT_GE(cells.frames_by_column[column], 21) << "column " << column;
    EXPECT_LE(cells.frames_by_column[column], 25) << "column " << column;
  }
}

TEST_F(DraftCommand, DraftsTheVoiceBelowTheTopOneWhenAsked) {
  // Three chords of two voices, each a tone with its octave, 0.5 s apart: E5 over C5, G5 over D5,
  // A5 over F5 (columns 43/39, 46/41, 48/44), the lower voice a little softer.
  const std::array<std::pair<int, int>, 3> chords{{{43, 39}, {46, 41}, {48, 44}}};
  std::vector<std::int16_t> samples;
  for (const auto& [top, below] : chords) {
    // The octave has half the amplitude. Both voices together reach at most 6000 + 3000 + 4500 +
    // 2250 = 15750, well inside 16 bits.
    auto voice = [](int column, int amplitude) {
      const double hz = test_support::analysed_frequency(column);
      return test_support::mix(test_support::sine(hz, amplitude, 20000),
                               test_support::sine(2 * hz, amplitude / 2, 20000));
    };
    const auto chord = test_support::mix(voice(top, 6000), voice(below, 4500));
    samples.insert(samples.end(), chord.begin(), chord.end());
    samples.insert(samples.end(), 2050, 0);
  }
  const std::string chords_file = folder_.file("chords.wav");
  test_support::write_wav(chords_file, samples);
  for (const bool below : {false, true}) {
    // Both rounds write the same file, so the second needs --force; without it the first round's
    // drawing would make the run fail.
    std::vector<std::string> arguments{"-o", folder_.file("chords.sdw"), "--force"};
    if (below) arguments.insert(arguments.begin(), {"--voice", "below"});
    arguments.push_back(chords_file);
    const CommandResult run = draft(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const PenCells cells = pen_cells(read_all(folder_.file("chords.sdw")), 1);
    for (int i = 0; i < 3; ++i) {
      const int wanted = below ? chords[std::size_t(i)].second : chords[std::size_t(i)].first;
      const auto drafted = cells.frames_by_column.find(wanted);
      ASSERT_NE(drafted, cells.frames_by_column.end()) << (below ? "below" : "top") << ", chord " << i;
      EXPECT_GE(drafted->second, 18) << (below ? "below" : "top") << ", chord " << i;
      EXPECT_NEAR(cells.first_frame_by_column.at(wanted), 25 * i, 1) << (below ? "below" : "top") << ", chord " << i;
    }
    // No column is shared by the two voices or their octaves, so three columns in total rule out
    // marks on any of the others.
    EXPECT_EQ(cells.frames_by_column.size(), 3u) << (below ? "below" : "top") << ": one voice only";
  }
}

TEST_F(DraftCommand, NeverReplacesTheRecordingsDrawingWithoutForce) {
  const std::string drawing = folder_.file("song.sdw");
  // Four bytes that are not a drawing: the refusal does not depend on the file holding a usable
  // one.
  test_support::write_file(drawing, test_support::Bytes{'m', 'i', 'n', 'e'});
  const CommandResult refused = draft({song_});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "SonaroD: " + drawing + ": 既にあります. --force で置き換え, -o で別のファイルに書き出します\n");
  EXPECT_EQ(read_all(drawing), "mine");

  // It is the output file that must be free: with -o the run succeeds although song.sdw is there,
  // and leaves it alone.
  const CommandResult elsewhere = draft({"-o", folder_.file("draft.sdw"), song_});
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_EQ(read_all(drawing), "mine");
  EXPECT_EQ(pen_cells(read_all(folder_.file("draft.sdw")), 1).frames_by_column.size(), 3u);

  const CommandResult forced = draft({"--force", song_});
  EXPECT_EQ(forced.status, 0) << forced.err;
  // Both runs draft one recording with the same settings, so the bytes must be equal: --force
  // changes whether the file may be replaced and not what is drafted.
  EXPECT_EQ(read_all(drawing), read_all(folder_.file("draft.sdw")));
}

TEST_F(DraftCommand, FailsWithoutWritingForUsageErrorsAndUnreadableRecordings) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::string text = folder_.file("notes.wav");
  test_support::write_file(text, test_support::Bytes{'m', 'i', 'l', 'k', '\n'});
  // Usage errors give status 2 and the usage text after the error; a recording that cannot be read
  // or a drawing that cannot be written gives 1 and its own line alone.
  const std::vector<Case> cases{
      {{}, 2, std::string("SonaroD: no file\n") + DraftUsage},
      {{"--colour", "20", song_},
       2,
       std::string("SonaroD: --colour needs a number from 1 to 16\n") + DraftUsage},
      {{text}, 1, "  サポート外のファイルです: notes.wav\n"},
      {{folder_.file("missing.wav")}, 1, "  ファイルがオープンできません.\n"},
      {{"-o", folder_.file("no folder/out.sdw"), song_},
       1,
       "  " + folder_.file("no folder/out.sdw") + DrawingNotWritableText + "\n"},
  };
  for (const Case& c : cases) {
    const CommandResult run = draft(c.arguments);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.err, c.err) << ::testing::PrintToString(c.arguments);
  }
  // The song was given to two of the runs, one with a bad colour and one with -o into a folder
  // that does not exist; neither may leave a drawing under the default name.
  EXPECT_FALSE(fs::exists(folder_.file("song.sdw")));
  EXPECT_FALSE(fs::exists(folder_.file("notes.sdw")));
  EXPECT_FALSE(fs::exists(folder_.file("missing.sdw")));
}

TEST_F(DraftCommand, TakesOtherKindsOfRecordingToTheirOwnDrawingFile) {
  ASSERT_TRUE(test_support::encode_recording(folder_.file("tone.mp3"), "sine=frequency=440:sample_rate=44100",
                                             1.5, 1, "-c:a libmp3lame -b:a 128k"));
  const CommandResult run = draft({folder_.file("tone.mp3")});
  ASSERT_EQ(run.status, 0) << run.err;
  const PenCells cells = pen_cells(read_all(folder_.file("tone.mp3.sdw")), 1);
  // Must hold before begin() is read, which an empty map does not allow; one column also means no
  // mark on an overtone.
  ASSERT_EQ(cells.frames_by_column.size(), 1u);
  EXPECT_EQ(cells.frames_by_column.begin()->first, 36);  // A4
  EXPECT_FALSE(fs::exists(folder_.file("tone.sdw")));
}

// A band at 120 beats a minute in 4/4: a chord struck on every beat (0.5 s), the harmony changing
// with each bar, the bass on each downbeat, a tune note on every beat; the lines and the lines the
// command prints.
TEST_F(DraftCommand, DraftsTheBeatsAndPrintsTheOptionsThatMakeBarsOfThem) {
  constexpr int Rate = 22050;
  // 11025 samples, half a second. At 22050 Hz a frame is 441 samples, so a beat is 25 frames.
  constexpr int Beat = Rate / 2;
  constexpr int Beats = 24;
  std::vector<double> mix(std::size_t(Beats * Beat + Rate), 0.0);
  const int roots[] = {15, 20, 22, 24};  // C3, F3, G3, A3 as note columns
  const int tune[] = {39, 41, 43, 44, 46, 44, 43, 41};
  for (int beat = 0; beat < Beats; ++beat) {
    // One root for each bar, and round again after four: beats 0 to 3 take C3, beats 4 to 7 take
    // F3, and beat 16 is back at C3. The tune repeats after eight beats, two bars.
    const int root = roots[(beat / 4) % 4];
    // A major triad, the root with 4 and 7 semitones above it, and the tune note as the loudest of
    // the four. The first beat of a bar adds the root an octave lower and louder still, which sets
    // it apart from the other three.
    std::vector<std::pair<int, double>> notes{{root, 2500}, {root + 4, 2000}, {root + 7, 2000}, {tune[beat % 8], 3500}};
    if (beat % 4 == 0) notes.push_back({root - 12, 5000});
    for (const auto& [column, amplitude] : notes) {
      const double hz = test_support::analysed_frequency(column);
      // Stops 200 samples, about 9 ms, short of the next beat, by when the decay has brought the
      // stroke down to about a seventh.
      for (int i = 0; i < Beat - 200; ++i) {
        const double t = double(i) / Rate;
        mix[std::size_t(beat * Beat + i)] += amplitude * std::exp(-t / 0.25) * std::sin(2 * M_PI * hz * t);
      }
    }
  }
  std::vector<std::int16_t> samples;
  // The amplitudes on a downbeat add up to 15000, so the clamp does not cut this signal; it keeps
  // the conversion to 16 bits in range.
  for (double v : mix) samples.push_back(std::int16_t(std::clamp(v, -32000.0, 32000.0)));
  const std::string band = folder_.file("band.wav");
  test_support::write_wav(band, samples, Rate);

  const CommandResult run = draft({"--beats", "--melody", "--line-colour", "3", "--colour", "5", band});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string drawing = folder_.file("band.sdw");
  EXPECT_NE(run.out.find("beat lines drafted: " + drawing + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("notes drafted: " + drawing + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nsdw2mid options: --metre --signature 4/4 --per-line beat --rhythm-colour 3\n"),
            std::string::npos)
      << run.out;
  const auto metre_at = run.out.find("\nmetre 4/4 (4 quarter beats a bar), tempo ");
  ASSERT_NE(metre_at, std::string::npos) << run.out;
  int slowest = 0, fastest = 0;
  // sscanf returns how many numbers it read, so 2 means that both ends of the tempo range were
  // there. A beat of half a second is 120 BPM, and the range must lie within 5 of that.
  ASSERT_EQ(std::sscanf(run.out.c_str() + metre_at, "\nmetre 4/4 (4 quarter beats a bar), tempo %d-%d BPM", &slowest,
                        &fastest),
            2)
      << run.out;
  EXPECT_GE(slowest, 115);
  EXPECT_LE(fastest, 125);

  const std::string bytes = read_all(drawing);
  // The length 4 is given because the literal has a NUL in it, at which a plain string would end
  // after two bytes.
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x04\x02\x00\x03", 4)) << "the metre kept in the drawing";
  std::vector<int> lines;
  for (std::size_t offset = common::DrawingFirstRowOffset; offset + common::DrawingRowBytes <= bytes.size();
       offset += common::DrawingRowBytes) {
    // The first cell of a row holds the beat line in its colour, or 0 where there is none.
    const auto cell = std::uint8_t(bytes[offset]);
    if (cell != 0) {
      EXPECT_EQ(cell, 3);
      lines.push_back(int((offset - common::DrawingFirstRowOffset) / common::DrawingRowBytes));
    }
  }
  ASSERT_GE(lines.size(), std::size_t(Beats));
  EXPECT_LE(lines.front(), 1) << "the first downbeat at the start";
  for (int beat = 0; beat < Beats; ++beat) {
    // Beat 3, for example, falls at frame 75, so a line from 73 to 77 will do; 2 frames are 40 ms.
    const bool near = std::any_of(lines.begin(), lines.end(), [&](int line) { return std::abs(line - 25 * beat) <= 2; });
    EXPECT_TRUE(near) << "beat " << beat;
  }
  // The tune uses five columns, 39, 41, 43, 44 and 46; four or more columns with marks are enough
  // here.
  EXPECT_GT(pen_cells(bytes, 5).frames_by_column.size(), 3u) << "the tune drafted beside the lines";

  // --beats alone writes no pen marks; the drawing is still the recording's own, kept unless --force.
  const CommandResult refused = draft({"--beats", band});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(read_all(drawing), bytes);
  const CommandResult beats_only = draft({"--beats", "--force", band});
  ASSERT_EQ(beats_only.status, 0) << beats_only.err;
  EXPECT_EQ(beats_only.out.find("notes drafted"), std::string::npos);
  // The new drawing must not keep the first run's marks in colour 5, nor get any in the default
  // colour 1.
  EXPECT_TRUE(pen_cells(read_all(drawing), 5).frames_by_column.empty());
  EXPECT_TRUE(pen_cells(read_all(drawing), 1).frames_by_column.empty());
}

// Without --beats nothing is printed of beats and the drawing keeps no metre.
TEST_F(DraftCommand, TheMelodyAloneKeepsNoMetre) {
  const CommandResult run = draft({song_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("sdw2mid options"), std::string::npos);
  // The same four bytes that hold the metre when --beats is given.
  EXPECT_EQ(read_all(folder_.file("song.sdw")).substr(4, 4), std::string(4, '\0'));
}

}  // namespace
}  // namespace sonarod::viewer
