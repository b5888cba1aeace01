// The scores we write, read by a notation program: MuseScore 3 converts each one (plain and
// compressed) to a MIDI file and to its own score file in one start, and the notes it reads back
// (pitch, bar, position in the bar, where they end, their spelling), the bars, the key and the
// tempo equal the ones written. MuseScore checks every MusicXML file against the MusicXML schema
// as it reads it and says so when one does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "converter/core/musicxml_writer.h"
#include "tests/converter/core/score_sketch.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;
using converter_test::ScoreSketch;
using sonarod::converter::ConversionOptions;
using sonarod::converter::Drawing;
using sonarod::converter::Score;

constexpr const char* InvalidMessage = "is not a valid MusicXML file";

struct Case {
  std::string name;
  Drawing drawing;
  ConversionOptions options;
};

ConversionOptions metre(int numerator, int denominator, int time_base) {
  ConversionOptions options;
  options.numerator = numerator;
  options.denominator_power = denominator == 8 ? 3 : denominator == 2 ? 1 : 2;
  options.time_base = time_base;
  return options;
}

std::vector<Case> cases() {
  std::vector<Case> all;
  {  // 4/4: a chord, a note over the bar line, triplets, a rest, a second channel in the bass.
    ScoreSketch s(metre(4, 4, 480), 12, 24);
    s.note(60, 0, 480).note(64, 0, 480).note(67, 480, 1440).note(72, 1440, 2400);
    s.note(62, 2400, 2560).note(64, 2560, 2720).note(65, 2720, 2880).note(67, 3360, 3840);
    s.note(69, 3840, 4160).note(71, 4160, 4480).note(72, 4480, 4800);  // triplet quarters
    s.note(74, 5040, 5120).note(72, 5120, 5200).note(71, 5200, 5280);  // triplet sixteenths after an eighth
    s.note(48, 0, 1920, 2).note(43, 1920, 3840, 10);
    all.push_back({"chords_ties_triplets", s.drawing(), s.options()});
  }
  {  // 3/4 at 240 ticks: overlapping marks that start apart, a half note over the bar line, sixteenths.
    ScoreSketch s(metre(3, 4, 240), 9, 24);
    s.note(69, 0, 480).note(72, 240, 720).note(76, 480, 960);
    for (int i = 0; i < 4; ++i) s.note(74 - i, 960 + 60 * i, 1020 + 60 * i);
    s.note(71, 1200, 1680);
    all.push_back({"three_four", s.drawing(), s.options()});
  }
  {  // 6/8 at 960 ticks, eighth-note beats: dotted quarters, a tie over the bar, triplet sixteenths.
    ScoreSketch s(metre(6, 8, 960), 12, 12);
    s.note(67, 0, 1440).note(69, 1440, 2400).note(71, 2400, 3360).note(72, 3360, 4320);
    s.note(74, 5280, 5440).note(72, 5440, 5600).note(71, 5600, 5760);
    all.push_back({"six_eight", s.drawing(), s.options()});
  }
  {  // A melody in E flat minor at 120 ticks; a tempo line (colour 5) four beats in, after which the
     // beats are drawn twice as close: twice the tempo.
    DrawingBuilder drawing(300);
    for (int beat = 0; beat <= 4; ++beat) drawing.line(10 + 24 * beat, 1);
    for (int beat = 5; beat <= 8; ++beat) drawing.line(106 + 12 * (beat - 4), 1);
    drawing.line(106, 5);
    const int melody[] = {63, 66, 70, 68, 66, 65, 63, 62, 63, 70, 66, 63, 58, 63};
    for (int i = 0; i < 8; ++i) drawing.mark(melody[i] - 33, 10 + 12 * i, 21 + 12 * i, 1);
    for (int i = 8; i < 14; ++i) drawing.mark(melody[i] - 33, 106 + 6 * (i - 8), 111 + 6 * (i - 8), 1);
    drawing.mark(51 - 33, 10, 57, 3).mark(58 - 33, 58, 105, 3);
    ConversionOptions options = metre(4, 4, 120);
    options.metre_mode = true;
    options.line_unit = sonarod::converter::LineUnit::Beat;
    options.tempo_changes = true;
    options.tempo_colour = 5;
    all.push_back({"flat_minor_tempo_change", drawing.drawing(), options});
  }
  {  // Eight channels, each its own instrument; the last note ends in the second bar.
    ScoreSketch s(metre(4, 4, 480), 8, 24);
    for (int track = 1; track <= 8; ++track) {
      s.program(track, std::uint8_t(track * 9));
      s.note(50 + 3 * track, 240 * (track - 1), 240 * (track - 1) + 720, std::uint8_t(track));
    }
    all.push_back({"eight_channels", s.drawing(), s.options()});
  }
  {  // Free time: 4/4 at 120 quarter notes a minute, 25 frames a quarter; rests between.
    DrawingBuilder drawing(400);
    drawing.mark(62 - 33, 0, 49, 1).mark(66 - 33, 100, 124, 1).mark(69 - 33, 150, 249, 1).mark(74 - 33, 300, 399, 1);
    all.push_back({"free_time", drawing.drawing(), ConversionOptions{}});
  }
  {  // No notes: bars of rests.
    ScoreSketch s(metre(4, 4, 480), 8, 24);
    all.push_back({"no_notes", s.drawing(), s.options()});
  }
  return all;
}

struct PipeCloser {
  void operator()(std::FILE* pipe) const { ::pclose(pipe); }
};

std::string command_output(const std::string& command) {
  std::unique_ptr<std::FILE, PipeCloser> pipe(::popen(command.c_str(), "r"));
  std::string text;
  if (!pipe) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  return text;
}

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool musescore_present() { return std::system("command -v mscore3 >/dev/null 2>&1") == 0; }

// A note as a reader sees it, at 480 ticks a quarter: pitch, bar and position of its start and end.
using ReadNote = std::tuple<int, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
using PartNotes = std::vector<std::vector<ReadNote>>;

ReadNote read_note(int pitch, std::int64_t start, std::int64_t end, std::int64_t bar) {
  return {pitch, start / bar, start % bar, end / bar, end % bar};
}

// The notes of the score as written: each part's, at 480 ticks a quarter.
PartNotes written_notes(const Score& score) {
  const std::int64_t bar = score.bar_ticks() * 480 / score.divisions;
  PartNotes parts;
  for (const auto& part : score.parts) {
    std::vector<ReadNote> notes;
    for (const auto& note : part.notes) {
      notes.push_back(read_note(note.note, note.start * 480 / score.divisions, note.end * 480 / score.divisions, bar));
    }
    std::sort(notes.begin(), notes.end());
    parts.push_back(notes);
  }
  return parts;
}

// The notes of MuseScore's MIDI file, one list per staff track. MuseScore ends a note one tick
// before the next begins; the end is taken to the grid of the written values (20 ticks).
PartNotes musescore_notes(const std::string& midi, std::int64_t bar) {
  std::map<int, std::vector<ReadNote>> tracks;
  std::map<std::pair<int, int>, std::int64_t> started;
  std::istringstream lines(command_output("midicsv '" + midi + "'"));
  std::regex note_event(R"(^(\d+), (\d+), Note_(on|off)_c, \d+, (\d+), (\d+))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, note_event)) continue;
    const int track = std::stoi(m[1]);
    const std::int64_t tick = std::stoll(m[2]);
    const int pitch = std::stoi(m[4]);
    const bool on = m[3] == "on" && std::stoi(m[5]) > 0;
    tracks[track];
    if (on) {
      started[{track, pitch}] = tick;
    } else if (started.contains({track, pitch})) {
      tracks[track].push_back(read_note(pitch, started[{track, pitch}], (tick + 19) / 20 * 20, bar));
      started.erase({track, pitch});
    }
  }
  PartNotes parts;
  for (auto& [track, notes] : tracks) {
    std::sort(notes.begin(), notes.end());
    parts.push_back(notes);
  }
  return parts;
}

// The tempo events of MuseScore's MIDI file: tick and microseconds per quarter.
std::vector<std::pair<std::int64_t, std::int64_t>> musescore_tempi(const std::string& midi) {
  std::vector<std::pair<std::int64_t, std::int64_t>> tempi;
  std::istringstream lines(command_output("midicsv '" + midi + "'"));
  std::regex tempo_event(R"(^\d+, (\d+), Tempo, (\d+))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, tempo_event)) tempi.emplace_back(std::stoll(m[1]), std::stoll(m[2]));
  }
  return tempi;
}

// What MuseScore's own score file says: bars of the first staff, key signature, and the spellings
// it read (pitch, tonal pitch class: C = 14, G = 15, F = 13 ...).
struct MusescoreScore {
  int bars = 0;
  int fifths = 0;
  std::set<std::pair<int, int>> spellings;
};

MusescoreScore musescore_score(const std::string& mscx) {
  MusescoreScore read;
  const std::string text = file_text(mscx);
  const auto first_staff = text.find("<Staff id=\"1\">", text.find("</Part>"));
  const auto second_staff = text.find("<Staff id=\"2\">", first_staff);
  const std::string staff = text.substr(first_staff, second_staff - first_staff);
  for (auto at = staff.find("<Measure"); at != std::string::npos; at = staff.find("<Measure", at + 1)) ++read.bars;
  std::smatch m;
  if (std::regex_search(staff, m, std::regex(R"(<KeySig>\s*<accidental>(-?\d+)</accidental>)"))) {
    read.fifths = std::stoi(m[1]);
  }
  const std::regex note(R"(<pitch>(\d+)</pitch>\s*<tpc>(\d+)</tpc>)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), note); it != std::sregex_iterator(); ++it) {
    read.spellings.insert({std::stoi((*it)[1]), std::stoi((*it)[2])});
  }
  return read;
}

// The position of a spelling on the line of fifths as MuseScore numbers it (C = 14).
int tonal_pitch_class(const sonarod::converter::SpelledPitch& pitch) {
  const std::string steps = "FCGDAEB";
  return 13 + int(steps.find(pitch.step)) + 7 * pitch.alter;
}

class MuseScoreReadsTheScore : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!musescore_present()) return;
    folder_ = new test_support::ScratchFolder;
    std::string job = "[";
    for (const Case& c : cases()) {
      for (const char* extension : {".musicxml", ".mxl"}) {
        const std::string score = folder_->file(c.name + extension);
        sonarod::converter::write_musicxml(score, c.drawing, c.options, c.name, std::string(extension) == ".mxl");
        for (const char* out : {".mid", ".mscx"}) {
          job += std::string(job.size() > 1 ? "," : "") + "{\"in\":\"" + score + "\",\"out\":\"" +
                 folder_->file(c.name + extension + out) + "\"}";
        }
      }
    }
    // A document that breaks the schema (a note's voice after its type), to show that the check speaks.
    const std::string valid = file_text(folder_->file("three_four.musicxml"));
    std::ofstream(folder_->file("broken.musicxml"))
        << std::regex_replace(valid, std::regex("<voice>1</voice><type>([a-z0-9]+)</type>"), "<type>$1</type><voice>1</voice>");
    job += ",{\"in\":\"" + folder_->file("broken.musicxml") + "\",\"out\":\"" + folder_->file("broken.mid") + "\"}]";
    std::ofstream(folder_->file("job.json")) << job;
    log_ = new std::string(command_output("cd '" + folder_->path().string() +
                                          "' && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + folder_->path().string() +
                                          "' HOME='" + folder_->path().string() + "' mscore3 -j job.json 2>&1"));
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete log_;
    folder_ = nullptr;
    log_ = nullptr;
  }
  void SetUp() override {
    if (!musescore_present()) GTEST_SKIP() << "mscore3 (Debian package musescore3) is not installed";
  }
  // What MuseScore said while reading `file`.
  static std::string log_of(const std::string& file) {
    const auto start = log_->find("convert <" + folder_->file(file) + ">");
    if (start == std::string::npos) return "(not converted)";
    return log_->substr(start, log_->find("convert <", start + 1) - start);
  }

  static test_support::ScratchFolder* folder_;
  static std::string* log_;
};

test_support::ScratchFolder* MuseScoreReadsTheScore::folder_ = nullptr;
std::string* MuseScoreReadsTheScore::log_ = nullptr;

TEST_F(MuseScoreReadsTheScore, NotesBarsKeySpellingAndTempoComeBack) {
  for (const Case& c : cases()) {
    const auto score = sonarod::converter::score_of(c.drawing, c.options);
    ASSERT_TRUE(score) << c.name;
    const std::int64_t bar = score->bar_ticks() * 480 / score->divisions;
    PartNotes expected = written_notes(*score);
    std::set<std::pair<int, int>> spellings;
    for (const auto& part : score->parts) {
      for (const auto& note : part.notes) spellings.insert({note.note, tonal_pitch_class(spell(note.note, score->key))});
    }
    for (const std::string extension : {".musicxml", ".mxl"}) {
      const std::string file = c.name + extension;
      SCOPED_TRACE(file);
      const std::string log = log_of(file);
      EXPECT_NE(log.find("success"), std::string::npos) << log;
      EXPECT_EQ(log.find(InvalidMessage), std::string::npos) << log;
      const PartNotes read = musescore_notes(folder_->file(file + ".mid"), bar);
      if (c.name == "no_notes") {
        for (const auto& part : read) EXPECT_TRUE(part.empty());
      } else {
        EXPECT_EQ(read, expected);
      }
      const MusescoreScore mscx = musescore_score(folder_->file(file + ".mscx"));
      EXPECT_EQ(mscx.bars, score->bars);
      EXPECT_EQ(mscx.fifths, score->key.fifths());
      EXPECT_EQ(mscx.spellings, spellings);
    }
  }
  // Tempo marks: 24 frames a beat is 125 quarter notes a minute; at 120 ticks, the tempo line
  // four beats in doubles it.
  const auto tempi = musescore_tempi(folder_->file("chords_ties_triplets.musicxml.mid"));
  ASSERT_EQ(tempi.size(), 1u);
  EXPECT_EQ(tempi[0], (std::pair<std::int64_t, std::int64_t>{0, 480000}));
  const auto changes = musescore_tempi(folder_->file("flat_minor_tempo_change.musicxml.mid"));
  EXPECT_EQ(changes, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 480000}, {4 * 480, 240000}}));
  const auto free = musescore_tempi(folder_->file("free_time.mxl.mid"));
  ASSERT_EQ(free.size(), 1u);
  EXPECT_EQ(free[0].second, 500000);

  // The schema check speaks: it refuses a document that breaks the schema.
  EXPECT_NE(log_of("broken.musicxml").find(InvalidMessage), std::string::npos) << *log_;
}

TEST(MuseScoreCases, HoldWhatTheyAreFor) {
  // The table would prove little if its drawings did not hold what they are named for.
  std::map<std::string, std::optional<Score>> scores;
  for (const Case& c : cases()) scores[c.name] = sonarod::converter::score_of(c.drawing, c.options);
  EXPECT_EQ(scores["eight_channels"]->parts.size(), 8u);
  EXPECT_TRUE(scores["no_notes"]->parts.size() == 1 && scores["no_notes"]->parts[0].notes.empty());
  EXPECT_EQ(scores["no_notes"]->bars, 2);
  EXPECT_EQ(scores["flat_minor_tempo_change"]->key, (sonarod::converter::Key{3, true}));
  EXPECT_EQ(scores["free_time"]->bars, 4);
  const std::string document = sonarod::converter::musicxml_document(*scores["chords_ties_triplets"], "");
  for (const char* feature : {"<chord/>", "<tie type=\"start\"/>", "<actual-notes>3</actual-notes>", "<rest/>"}) {
    EXPECT_NE(document.find(feature), std::string::npos) << feature;
  }
}

}  // namespace
