// The score made from the conversion, and the MusicXML files written from it.
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <sstream>

#include "converter/core/musicxml_writer.h"
#include "converter/core/timeline.h"
#include "tests/converter/core/score_sketch.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;
using converter_test::ScoreSketch;
using sonarod::converter::ConversionOptions;
using sonarod::converter::ScoreNote;

// Metre mode is not set here, and FreeTimeIsFourFourAtOneHundredTwenty uses these options as they
// are. The tests that draw rhythm lines pass them through ScoreSketch and then read s.options().
ConversionOptions four_four(int time_base, int quantize = 1) {
  ConversionOptions options;
  options.time_base = time_base;
  options.quantize = quantize;
  return options;
}

// Binary mode keeps the bytes as they are on disk, which the comparisons and the archive need. A
// file that cannot be opened reads as an empty string.
std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Score, NotesAreTheMidiFilesNotesFromTheFirstBar) {
  // Quantised to sixteenths, every note lies on the written grid: the score holds exactly the
  // note events of the MIDI file's conversion, shifted to the first rhythm line.
  ScoreSketch s(four_four(480, 120), 8, 25);  // 19.2 ticks a frame: quantising moves the marks
  // Times are ticks from the first rhythm line. 192 lies between sixteenths of 120 ticks, so it
  // moves to 240. The marks given 2 and 10 share track 2, which is why five notes make two parts.
  s.note(60, 0, 480).note(64, 192, 960).note(67, 960, 1920, 2).note(69, 1536, 2496, 10).note(72, 2880, 3840);
  const auto score = sonarod::converter::score_of(s.drawing(), s.options());
  const auto timeline = sonarod::converter::build_timeline(s.drawing(), s.options());
  ASSERT_TRUE(score && timeline);
  const std::int64_t origin = 1920;  // the first rhythm line: the first bar's multiple from tick 900
  ASSERT_EQ(score->parts.size(), 2u);
  for (const auto& part : score->parts) {
    std::vector<ScoreNote> from_events;
    // Holds the tick at which each pitch last began, until its note-off arrives. One entry a pitch
    // is enough because the sketch sounds no pitch twice.
    std::map<int, std::int64_t> on;
    // Tracks count from 1 in the score, but their event lists are indexed from 0.
    for (const auto& event : timeline->track_notes[std::size_t(part.track - 1)]) {
      if (event.on) on[event.note] = event.tick;
      else from_events.push_back({on[event.note] - origin, event.tick - origin, event.note});
    }
    // The list was filled in the order the notes end, while the score holds them by start and then
    // by pitch. The comparison below is by position, so the order has to match.
    std::sort(from_events.begin(), from_events.end(),
              [](const ScoreNote& a, const ScoreNote& b) { return std::tie(a.start, a.note) < std::tie(b.start, b.note); });
    EXPECT_EQ(part.notes, from_events) << "track " << part.track;
  }
  EXPECT_EQ(score->parts[1].track, 2);
  // The last note ends at 3840, exactly two bars of 1920 ticks, and a note that ends on a bar line
  // opens no further bar.
  EXPECT_EQ(score->bars, 2);
}

TEST(Score, TicksGoOntoThirtySecondsOrTriplets) {
  using sonarod::converter::Span;
  // A span is a start and a length, so {720, 240} covers ticks 720 to 960. The notes are the raw
  // ticks, and written is what remains of them after rounding.
  struct Row {
    const char* name;
    std::vector<ScoreNote> notes;
    std::vector<Span> triplets;
    std::vector<ScoreNote> written;
  };
  // 480 ticks a quarter: thirty-seconds of 60 ticks, triplet thirty-seconds of 40; bars of 1920.
  const Row rows[] = {
      {"on the grid", {{0, 120, 60}, {120, 480, 62}}, {}, {{0, 120, 60}, {120, 480, 62}}},
      {"rounded to thirty-seconds", {{10, 100, 60}, {100, 470, 62}}, {}, {{0, 120, 60}, {120, 480, 62}}},
      {"triplet eighths: the quarter", {{0, 160, 60}, {160, 320, 62}, {320, 480, 64}}, {{0, 480}},
       {{0, 160, 60}, {160, 320, 62}, {320, 480, 64}}},
      {"triplet sixteenths after an eighth: that eighth", {{480, 720, 60}, {720, 800, 62}, {800, 880, 64}, {880, 960, 65}},
       {{720, 240}}, {{480, 720, 60}, {720, 800, 62}, {800, 880, 64}, {880, 960, 65}}},
      {"triplet sixteenths before a plain sixteenth", {{960, 1040, 60}, {1040, 1120, 62}, {1120, 1200, 64}, {1320, 1440, 65}},
       {{960, 240}}, {{960, 1040, 60}, {1040, 1120, 62}, {1120, 1200, 64}, {1320, 1440, 65}}},
      {"triplet quarters over two spans", {{0, 320, 60}, {320, 640, 62}, {640, 960, 64}}, {{0, 480}, {480, 480}},
       {{0, 320, 60}, {320, 640, 62}, {640, 960, 64}}},
      {"triplet and plain ticks in one eighth: plain", {{0, 160, 60}, {160, 210, 62}}, {}, {{0, 180, 60}, {180, 240, 62}}},
      {"too short to keep", {{500, 510, 60}, {510, 960, 62}}, {}, {{480, 960, 62}}},
      {"over the bar line", {{1900, 1990, 60}}, {}, {{1920, 1980, 60}}},
  };
  for (const Row& row : rows) {
    // The spans found here, not the expected ones, go into the rounding. The second argument is
    // the bar's length and bounds the last span: in the 7/16 case below, 840 ticks leave 360 after
    // the first quarter, less than a whole one.
    const auto triplets = sonarod::converter::triplet_spans(row.notes, 1920, 480);
    EXPECT_EQ(triplets, row.triplets) << row.name;
    // Outside triplets a tick goes to the nearest multiple of 60: 100 becomes 120 and 470 becomes
    // 480. Ticks halfway go to the even multiple in these rows, 210 (3.5 steps) to 240 and 510
    // (8.5 steps) to 480. A note whose ends meet is dropped, as 500 to 510 is when both become
    // 480.
    EXPECT_EQ(sonarod::converter::round_to_written_grid(row.notes, triplets, 480), row.written) << row.name;
  }
  // A bar of 7/16 ends in a span of three sixteenths, which no triplet fits.
  EXPECT_EQ(sonarod::converter::triplet_spans({{480, 560, 60}}, 840, 480), (std::vector<Span>{}));
}

TEST(Score, FreeTimeIsFourFourAtOneHundredTwenty) {
  ConversionOptions options = four_four(480);
  options.numerator = 3;  // the metre is the metre mode's
  const auto score =
      sonarod::converter::score_of(DrawingBuilder(150).mark(60 - 33, 25, 74, 1).drawing(), options);
  ASSERT_TRUE(score);
  EXPECT_EQ(score->numerator, 4);
  EXPECT_EQ(score->denominator, 4);
  ASSERT_EQ(score->tempo_marks.size(), 1u);
  EXPECT_EQ(score->tempo_marks[0].quarters_per_minute, 120);
  // At 25 frames a quarter, frame 25 is tick 480. The mark's last frame, 74, belongs to the note,
  // so it ends at frame 75, tick 1440.
  EXPECT_EQ(score->parts[0].notes, (std::vector<ScoreNote>{{480, 1440, 60}}));
}

TEST(Score, MetreWithoutTwoLinesHasNoScore) {
  ConversionOptions options;
  options.metre_mode = true;
  // One line gives no distance between beats, so no tick can be worked out, and the result is
  // empty instead of a score with a guessed tempo.
  EXPECT_FALSE(sonarod::converter::score_of(DrawingBuilder(100).line(10, 1).mark(30, 0, 50, 1).drawing(), options));
}

TEST(MusicXml, EscapesTextsAndDropsWhatXmlCannotHold) {
  // Each byte that is not part of valid UTF-8 becomes one U+FFFD, so the three surrogate bytes
  // give three. In the row with \xc3, the bracket is no continuation byte and survives as itself.
  // The literal before "b" is split because \x1fb would otherwise be read as one escape.
  const std::pair<std::string, std::string> rows[] = {
      {"Tom & Jerry <1> \"a\" 'b'", "Tom &amp; Jerry &lt;1&gt; &quot;a&quot; &apos;b&apos;"},
      {"曲\tA\nB", "曲\tA\nB"},
      {std::string("a\x01\x1f" "b"), "ab"},
      {"\xff\xc3(", "\xEF\xBF\xBD\xEF\xBF\xBD("},                 // not UTF-8
      {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong '/'
  };
  for (const auto& [text, escaped] : rows) EXPECT_EQ(sonarod::converter::escaped_text(text), escaped) << text;
}

TEST(MusicXml, NamesThePartsAndTheTitle) {
  ScoreSketch s(four_four(480), 4, 24);
  // The mark given 12 falls on track 4, eight lower, and so takes that track's program. Programs
  // count from 0 here and from 1 in MusicXML, hence 73 is written as 74 and 40 as 41.
  s.program(1, 73).program(4, 40).note(72, 0, 480, 1).note(55, 0, 480, 12);
  const auto score = sonarod::converter::score_of(s.drawing(), s.options());
  ASSERT_TRUE(score);
  const std::string document = sonarod::converter::musicxml_document(*score, "A&B <song>");
  EXPECT_NE(document.find("<work-title>A&amp;B &lt;song&gt;</work-title>"), std::string::npos);
  EXPECT_NE(document.find("<part-name>Flute</part-name>"), std::string::npos);
  EXPECT_NE(document.find("<midi-channel>1</midi-channel><midi-program>74</midi-program>"), std::string::npos);
  EXPECT_NE(document.find("<part-name>Violin</part-name>"), std::string::npos);
  EXPECT_NE(document.find("<midi-channel>4</midi-channel><midi-program>41</midi-program>"), std::string::npos);
  // An empty title leaves the whole work element out, not just its text.
  EXPECT_EQ(sonarod::converter::musicxml_document(*score, "").find("<work>"), std::string::npos);
}

// The entries of a zip archive in memory: name and content, in order.
std::vector<std::pair<std::string, std::string>> archive_entries(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::pair<std::string, std::string>> entries;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. It reads straight from the caller's bytes, which
  // must stay alive until zip_close.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  // Bytes that do not open as an archive give an empty list, so callers see the failure as missing
  // entries.
  if (!archive) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
    std::string content(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
    zip_fread(file, content.data(), stat.size);
    zip_fclose(file);
    // The name belongs to the archive, so it is copied into the pair before zip_close releases it.
    entries.emplace_back(stat.name, content);
  }
  zip_close(archive);
  return entries;
}

TEST(MusicXml, CompressedFileHoldsTheContainerAndTheScore) {
  const std::string document = "<score-partwise version=\"3.1\"/>\n";
  const auto bytes = sonarod::converter::compressed_musicxml(document);
  ASSERT_TRUE(bytes);
  const auto entries = archive_entries(*bytes);
  // The order counts as well as the number. A zip entry's local header takes 30 bytes before its
  // name, so the first entry's eight letters fill bytes 30 to 37, which are checked below.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"mimetype", "application/vnd.recordare.musicxml"}));
  EXPECT_EQ(entries[1].first, "META-INF/container.xml");
  EXPECT_NE(entries[1].second.find("full-path=\"score.musicxml\""), std::string::npos);
  EXPECT_EQ(entries[2], (std::pair<std::string, std::string>{"score.musicxml", document}));
  // The mimetype stands uncompressed at a fixed place, so the file can be told by its first bytes.
  EXPECT_EQ(std::string(bytes->begin() + 30, bytes->begin() + 38), "mimetype");
  // Zip entries carry a modification time, so the bytes repeat only when that time does too.
  EXPECT_EQ(sonarod::converter::compressed_musicxml(document), bytes);  // the same bytes each time
}

TEST(WriteMusicXml, WritesBothFormsAndKeepsAnOldFileOnFailure) {
  test_support::ScratchFolder folder;
  ScoreSketch s(four_four(480), 4, 24);
  s.note(60, 0, 960);
  const auto score = sonarod::converter::score_of(s.drawing(), s.options());
  const std::string plain = folder.file("song.musicxml");
  // Old content under the same name shows that a successful write replaces the file completely.
  std::ofstream(plain) << "old";
  ASSERT_TRUE(sonarod::converter::write_musicxml(plain, s.drawing(), s.options(), "song", false));
  EXPECT_EQ(file_text(plain), sonarod::converter::musicxml_document(*score, "song"));
  const std::string compressed = folder.file("song.mxl");
  ASSERT_TRUE(sonarod::converter::write_musicxml(compressed, s.drawing(), s.options(), "song", true));
  const std::string bytes = file_text(compressed);
  EXPECT_EQ(archive_entries(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))[2].second, file_text(plain));
  // The folder "missing" was never made, so the file cannot be created and the call reports it by
  // returning false.
  EXPECT_FALSE(sonarod::converter::write_musicxml(folder.file("missing/song.mxl"), s.drawing(), s.options(), "", true));
  ConversionOptions too_few_lines = s.options();
  // No rhythm lines are found in this colour, so there is no score to write. The call must fail
  // without touching the file written above, which the last check reads again.
  too_few_lines.rhythm_colour = 7;
  EXPECT_FALSE(sonarod::converter::write_musicxml(plain, s.drawing(), too_few_lines, "song", false));
  EXPECT_EQ(file_text(plain), sonarod::converter::musicxml_document(*score, "song"));
}

TEST(WriteMusicXml, ADrawingWithoutNotesIsBarsOfRests) {
  ScoreSketch s(four_four(240), 8, 24);
  const auto score = sonarod::converter::score_of(s.drawing(), s.options());
  ASSERT_TRUE(score);
  const std::string document = sonarod::converter::musicxml_document(*score, "");
  std::size_t rests = 0;
  // A bar of four quarters at 240 ticks lasts 960. The first search also requires that duration,
  // so a wrong one leaves the count at 0. Eight beats make two bars in a single part, hence two
  // rests.
  for (auto at = document.find("<rest measure=\"yes\"/><duration>960</duration>"); at != std::string::npos;
       at = document.find("<rest measure=\"yes\"/>", at + 1)) {
    ++rests;
  }
  EXPECT_EQ(rests, 2u);
  EXPECT_EQ(document.find("<pitch>"), std::string::npos);
}

}  // namespace
