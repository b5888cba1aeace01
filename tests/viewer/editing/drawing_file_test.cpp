/*
 * Checks how the drawing layer and the instrument setup travel to a drawing file and back, and
 * what happens when either direction fails. Expected files are built byte by byte, independently
 * of the code under test, from a 64-byte header and one row of 76 bytes per frame. The fixture's
 * hooks log their calls in order and a capture collects the messages, so a test can tell a silent
 * refusal from a reported one. Saving clears the selection and redraws before it writes; loading
 * validates first and changes the session only for an accepted file.
 */
#include "viewer/editing/drawing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fifo.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/editing/drawing_fixture.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of throwing.
Bytes read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good());
}

// A drawing file laid out by hand: header with frame count n, instrument block, n empty rows.
struct FileBytes {
  Bytes bytes;
  explicit FileBytes(std::int32_t n, int rows) : bytes(64 + 76 * std::size_t(rows), 0) {
    const auto v = std::uint32_t(n);
    // The frame count is stored with its lowest byte first: 10 becomes 0A 00 00 00, whatever the
    // byte order of the machine.
    for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = std::uint8_t(v >> (8 * i));
  }
  // Channels count from 1, so channels 1 to 8 occupy bytes 48 to 55.
  FileBytes& program(int channel, std::uint8_t value) {
    bytes[47 + std::size_t(channel)] = value;
    return *this;
  }
  // Bytes 56 to 63 hold 127 minus the velocity, and the value given here is the stored one: 27
  // stands for velocity 100. A block of zeros therefore means full velocity on every channel.
  FileBytes& stored_velocity(int channel, std::uint8_t value) {
    bytes[55 + std::size_t(channel)] = value;
    return *this;
  }
  // Rows follow each other by frame: frame 2, column 75 is byte 64 + 2 × 76 + 75 = 291.
  FileBytes& cell(int frame, int column, std::uint8_t value) {
    bytes[64 + 76 * std::size_t(frame) + std::size_t(column)] = value;
    return *this;
  }
};

class DrawingFile : public drawing_test::DrawingModel {
 protected:
  void SetUp() override {
    DrawingModel::SetUp();
    open_file_of(10);
    // The path is set after the file counts as open; save and load both take it from the session,
    // not from an argument.
    session.recording.drawing_path = folder.file("song.sdw");
    hooks.midi_off = [this] { calls.push_back("midi_off"); };
    hooks.set_midi_program = [this] {
      calls.push_back("set_midi_program " + std::to_string(session.midi.program[1]) + " " +
                      std::to_string(session.midi.program[8]));
    };
    hooks.write_graph = [this] {
      calls.push_back("write_graph");
      // Sampled inside the hook, because after the save it would be too late to tell whether the
      // flags went before or after the redraw.
      selected_when_redrawn = any_selected();
    };
  }

  bool any_selected() {
    // The scan covers the full capacity, not just the open frames, so a flag left beyond the last
    // frame is found as well.
    for (int f = 0; f < FrameCapacity; ++f) {
      for (int c = 0; c < ColumnCount; ++c) {
        const std::uint8_t cell = session.drawing[f][c];
        if (cell & SelectedFlag) return true;
      }
    }
    return false;
  }

  test_support::ScratchFolder folder;
  test_support::MessageCapture messages;
  std::vector<std::string> calls;
  // Starts as true, so a save that never redraws fails the check instead of passing by default.
  bool selected_when_redrawn = true;
};

// Programs and velocities differ by channel, and the marks sit on the first and last cells of the
// layer, so a shifted offset or a swapped channel shows up in the byte comparison.
TEST_F(DrawingFile, SavesHeaderInvertedVelocitiesAndPlainRows) {
  for (int channel = 1; channel <= 8; ++channel) {
    session.midi.program[channel] = 10 * channel;
    session.midi.velocity[channel] = 100;
  }
  session.midi.velocity[3] = 127;
  session.midi.velocity[4] = 0;
  session.drawing[0][0] = 5 | SelectedFlag;       // a selected line
  session.drawing[3][2] = 1;                      // the lowest note, B1
  session.drawing[9][75] = 16 | SelectedFlag;     // the highest note of the last frame, selected
  // Taken before the save, while the cell still carries its flag, so it is the serialiser that
  // must strip it and not the clearing done by the save.
  EXPECT_EQ(drawing_file_bytes(session)[64], 5);  // the flag never reaches a file

  ASSERT_TRUE(save_drawing(session, hooks));

  Bytes expected(824, 0);  // 64 + 10 × 76
  expected[0] = 10;
  for (int channel = 1; channel <= 8; ++channel) {
    expected[47 + channel] = std::uint8_t(10 * channel);
    expected[55 + channel] = 27;  // 127 − 100
  }
  expected[58] = 0;    // channel 3, velocity 127
  expected[59] = 127;  // channel 4, velocity 0
  expected[64 + 0] = 5;
  expected[64 + 3 * 76 + 2] = 1;
  expected[64 + 9 * 76 + 75] = 16;
  EXPECT_EQ(read_all(session.recording.drawing_path), expected);
  EXPECT_TRUE(messages.texts().empty());
  // The selection is gone from the screen before the file is written, and from the layer.
  EXPECT_EQ(calls, std::vector<std::string>{"write_graph"});
  EXPECT_FALSE(selected_when_redrawn);
  EXPECT_EQ(session.drawing[0][0], 5);
  EXPECT_EQ(session.drawing[9][75], 16);
}

TEST_F(DrawingFile, SaveReplacesAnOlderDrawing) {
  // The old file is longer than the 824 bytes of the new one; writing over it in place without
  // truncation would leave a tail of 0xAA.
  write_all(session.recording.drawing_path, Bytes(5000, 0xAA));
  session.drawing[4][40] = 7;
  ASSERT_TRUE(save_drawing(session, hooks));
  const Bytes written = read_all(session.recording.drawing_path);
  ASSERT_EQ(written.size(), 824u);
  EXPECT_EQ(written[64 + 4 * 76 + 40], 7);
  // Nothing but the drawing is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(DrawingFile, SaveThatCannotCreateTheFileSaysSoAndWritesNothing) {
  // The parent folder is missing, so the file cannot be created at all.
  session.recording.drawing_path = folder.file("no such folder/song.sdw");
  EXPECT_FALSE(save_drawing(session, hooks));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{session.recording.drawing_path + "  に書けません"});
  EXPECT_FALSE(std::filesystem::exists(session.recording.drawing_path));
}

TEST_F(DrawingFile, AWriteProtectedDrawingIsNotReplaced) {
  const Bytes old_drawing = FileBytes(10, 10).cell(2, 0, 3).bytes;
  write_all(session.recording.drawing_path, old_drawing);
  std::filesystem::permissions(session.recording.drawing_path, std::filesystem::perms::owner_read);
  // This edit makes the layer differ from the file, so an unwanted write would change the bytes
  // compared at the end.
  session.drawing[5][30] = 9;
  const std::vector<std::string> refusal = {session.recording.drawing_path + "  に書けません"};
  if (::geteuid() != 0) {
    EXPECT_FALSE(save_drawing(session, hooks));
    EXPECT_EQ(messages.texts(), refusal);
  } else {
    // The superuser may write any file, so the save runs as an ordinary user in a child process
    // (which may create files in the folder, but not write the protected drawing). Its exit
    // status says: 0 refused with the message, 1 saved, 2 another message, 3 no user switch.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    // The child gets its own copy of the session and of the captured messages; nothing it records
    // reaches the parent, hence the verdict in the exit status. It leaves through _exit, so it
    // neither runs destructors nor goes on with the remaining tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group has to change first: once the user is no longer root, setgid would be refused.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      const bool saved = save_drawing(session, hooks);
      ::_exit(saved ? 1 : messages.texts() == refusal ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so this is checked before the value.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(read_all(session.recording.drawing_path), old_drawing);
}

// A full disk: the file is created, but the rows no longer fit. The old drawing must survive and
// the user must hear of it, instead of finding a truncated drawing at the next opening.
TEST_F(DrawingFile, WriteErrorAfterCreationKeepsTheOldDrawingAndSaysSo) {
  const Bytes old_drawing = FileBytes(10, 10).cell(2, 0, 3).bytes;
  write_all(session.recording.drawing_path, old_drawing);
  session.drawing[5][30] = 9;

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, which lets the process raise it again afterwards without
  // privileges. A complete drawing here needs 824 bytes.
  small.rlim_cur = 100;  // bytes: the header fits, the rows do not
  // By default SIGXFSZ ends the process; while it is ignored, a write past the limit fails with an
  // error that the save can report.
  const auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = save_drawing(session, hooks);
  // The limit goes back before the handler, so the signal cannot strike with its default action in
  // between, and both before the expectations, whose output may itself go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous_handler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{session.recording.drawing_path + "  に書けません"});
  EXPECT_EQ(read_all(session.recording.drawing_path), old_drawing);
  // One entry means that the failed attempt left no partial file beside the old drawing.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(DrawingFile, SaveAndLoadDoNothingWithoutAFile) {
  session.playback = PlaybackState::NoFile;
  write_all(session.recording.drawing_path, FileBytes(10, 10).cell(0, 0, 4).bytes);
  // The flag must survive: without an open file, save has to return before it clears the
  // selection.
  session.drawing[1][0] = 2 | SelectedFlag;
  EXPECT_FALSE(save_drawing(session, hooks));
  EXPECT_FALSE(load_drawing(session, hooks));
  EXPECT_EQ(session.drawing[0][0], 0);
  EXPECT_EQ(session.drawing[1][0], 2 | SelectedFlag);
  EXPECT_EQ(read_all(session.recording.drawing_path), FileBytes(10, 10).cell(0, 0, 4).bytes);
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_TRUE(calls.empty());
}

// Covers the outer channels 1 and 8 and the extreme velocities 0 and 127, where an error in the
// channel offset or in the inversion would show first.
TEST_F(DrawingFile, SavedDrawingComesBackWithItsInstruments) {
  session.midi.program[1] = 19;
  session.midi.program[8] = 127;
  session.midi.velocity[2] = 64;
  session.midi.velocity[8] = 0;
  session.drawing[0][0] = 12;
  session.drawing[9][0] = 16;
  session.drawing[5][36] = 3 | SelectedFlag;
  ASSERT_TRUE(save_drawing(session, hooks));

  // The file is closed and another opened at the same length; the drawing file is found again.
  session.reset_file_state();
  open_file_of(10);
  // These differ from the saved values, so the expectations below hold only if the load really
  // restored them.
  session.midi.program[1] = session.midi.program[8] = 0;
  session.midi.velocity[2] = session.midi.velocity[8] = 127;
  // Drops the redraw logged by the save, leaving only what the load calls.
  calls.clear();
  load_drawing_at_open(session, hooks);

  EXPECT_EQ(session.drawing[0][0], 12);
  EXPECT_EQ(session.drawing[9][0], 16);
  EXPECT_EQ(session.drawing[5][36], 3);
  EXPECT_EQ(session.midi.program[1], 19);
  EXPECT_EQ(session.midi.program[8], 127);
  EXPECT_EQ(session.midi.velocity[2], 64);
  EXPECT_EQ(session.midi.velocity[8], 0);
  EXPECT_EQ(session.midi.velocity[1], 127);
  // Silenced before the programs change, then the new programs go out.
  EXPECT_EQ(calls, (std::vector<std::string>{"midi_off", "set_midi_program 19 127"}));
  EXPECT_TRUE(messages.texts().empty());
}

struct RefusedCase {
  const char* what;
  Bytes bytes;
};

TEST_F(DrawingFile, RefusedFilesChangeNeitherLayerNorInstruments) {
  // Carries program 5, stored velocity 7 and a line, each different from the session's state, so
  // even a partial load of its shortened copies is noticed. The copy of 56 bytes holds all eight
  // programs but no velocity: the programs may not be applied until the whole block has been read.
  const Bytes fitting = FileBytes(10, 10).program(1, 5).stored_velocity(1, 7).cell(0, 0, 4).bytes;
  const std::vector<RefusedCase> cases = {
      {"another frame count", FileBytes(11, 11).program(1, 5).cell(0, 0, 4).bytes},
      {"frame count of a shorter file", FileBytes(9, 9).program(1, 5).cell(0, 0, 4).bytes},
      {"empty file", {}},
      {"ends inside the header", Bytes(fitting.begin(), fitting.begin() + 47)},
      {"ends inside the instrument block", Bytes(fitting.begin(), fitting.begin() + 56)},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    write_all(session.recording.drawing_path, c.bytes);
    session.drawing[0][0] = 9;
    session.drawing[2][20] = 13;
    calls.clear();
    EXPECT_FALSE(read_drawing_file(session, hooks));
    EXPECT_EQ(session.drawing[0][0], 9);
    EXPECT_EQ(session.drawing[2][20], 13);
    EXPECT_EQ(session.midi.program[1], 0);
    EXPECT_EQ(session.midi.velocity[1], 127);
    EXPECT_TRUE(calls.empty());
  }
  // read_drawing_file reports only through its result; the messages come from load_drawing, which
  // the Load button test covers.
  EXPECT_TRUE(messages.texts().empty());
  session.recording.drawing_path = folder.file("missing.sdw");
  EXPECT_FALSE(read_drawing_file(session, hooks));
}

TEST_F(DrawingFile, ShortRowsLoadWhatTheFileHolds) {
  // Ten frames announced, three and a half rows present.
  Bytes bytes = FileBytes(10, 10).cell(0, 0, 1).cell(2, 75, 2).cell(3, 10, 3).bytes;
  // That is 330 bytes: rows 0 to 2 are complete and row 3 has its columns 0 to 37, so column 5 is
  // inside the file and column 60 is not.
  bytes.resize(64 + 3 * 76 + 38);
  write_all(session.recording.drawing_path, bytes);
  // Row 10 lies just past the last of the ten frames and is filled to catch a load that runs too
  // far.
  for (int f = 0; f <= 10; ++f) {
    session.drawing[f][5] = 6;   // before the cut of row 3
    session.drawing[f][60] = 8;  // after it
  }

  EXPECT_TRUE(read_drawing_file(session, hooks));
  EXPECT_EQ(session.drawing[0][0], 1);
  EXPECT_EQ(session.drawing[2][75], 2);
  EXPECT_EQ(session.drawing[3][10], 3);
  for (int f = 0; f <= 3; ++f) EXPECT_EQ(session.drawing[f][5], 0) << f;
  for (int f = 0; f <= 2; ++f) EXPECT_EQ(session.drawing[f][60], 0) << f;
  // Bytes the file does not reach keep their content, also the rest of the row it cuts.
  EXPECT_EQ(session.drawing[3][60], 8);
  for (int f = 4; f <= 10; ++f) {
    EXPECT_EQ(session.drawing[f][5], 6) << f;
    EXPECT_EQ(session.drawing[f][60], 8) << f;
  }
}

TEST_F(DrawingFile, RowsAfterTheDrawingAreNotTouchedAndExtraBytesAreIgnored) {
  Bytes bytes = FileBytes(10, 10).cell(9, 30, 4).bytes;
  // Were this row loaded, frame 10 would show 5 in columns 30 and 31 instead of the 7 and 0
  // expected below.
  bytes.insert(bytes.end(), 76, 0x05);  // an eleventh row the header does not announce
  write_all(session.recording.drawing_path, bytes);
  session.drawing[10][30] = 7;
  EXPECT_TRUE(read_drawing_file(session, hooks));
  EXPECT_EQ(session.drawing[9][30], 4);
  EXPECT_EQ(session.drawing[10][30], 7);
  EXPECT_EQ(session.drawing[10][31], 0);
}

struct CellCase {
  std::uint8_t stored;
  std::uint8_t loaded;
};

TEST_F(DrawingFile, ValuesTheViewerNeverWritesAreMadeHarmless) {
  // The bit 0x20 is dropped and the rest must be a colour from 0 to 16: 0x25 gives 5 and 0x30
  // gives 16, but 0x31 leaves 17 and becomes 0. With 0x40 or 0x80 set the cell is emptied
  // outright, so 0x41 does not turn into 1.
  const CellCase cells[] = {
      {0, 0},    {1, 1},    {16, 16},  {0x25, 5}, {0x30, 16}, {17, 0},   {31, 0},
      {0x20, 0}, {0x31, 0}, {0x40, 0}, {0x41, 0}, {0xC1, 0},  {0xFF, 0},
  };
  // One frame for each case, so every value has a row of its own.
  open_file_of(int(std::size(cells)));
  FileBytes file(session.recording.frame_count, session.recording.frame_count);
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    file.cell(int(i), 0, cells[i].stored);           // a line cell
    // The pen column moves along with the frame, which keeps it clear of columns 0 and 1 and tests
    // a different note each time.
    file.cell(int(i), 2 + int(i), cells[i].stored);  // a pen cell
  }
  file.cell(4, 1, 0x07);  // the reserved byte
  // Programs above 127 load as 0, not as the nearest valid value.
  file.program(1, 127).program(2, 128).program(3, 255).program(4, 0);
  // Stored 128 and 255 would invert to -1 and -128; they load as velocity 0 instead.
  file.stored_velocity(1, 0).stored_velocity(2, 127).stored_velocity(3, 128).stored_velocity(4, 255);
  file.stored_velocity(5, 27);
  write_all(session.recording.drawing_path, file.bytes);

  ASSERT_TRUE(read_drawing_file(session, hooks));
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    SCOPED_TRACE(int(cells[i].stored));
    EXPECT_EQ(session.drawing[i][0], cells[i].loaded);
    EXPECT_EQ(session.drawing[i][2 + i], cells[i].loaded);
  }
  EXPECT_EQ(session.drawing[4][1], 0);
  EXPECT_EQ(session.midi.program[1], 127);
  EXPECT_EQ(session.midi.program[2], 0);
  EXPECT_EQ(session.midi.program[3], 0);
  EXPECT_EQ(session.midi.program[4], 0);
  EXPECT_EQ(session.midi.velocity[1], 127);
  EXPECT_EQ(session.midi.velocity[2], 0);
  EXPECT_EQ(session.midi.velocity[3], 0);
  EXPECT_EQ(session.midi.velocity[4], 0);
  EXPECT_EQ(session.midi.velocity[5], 100);
}

// Goes through a missing file, a file for another frame count and a fitting one. The first two
// have different messages, and all three end with a redraw.
TEST_F(DrawingFile, LoadButtonSaysWhyNothingWasLoadedAndAlwaysRedraws) {
  session.drawing[1][0] = 3;
  EXPECT_FALSE(load_drawing(session, hooks));
  EXPECT_EQ(messages.texts(),
            std::vector<std::string>{session.recording.drawing_path + "  が見つかりません"});
  EXPECT_EQ(calls, std::vector<std::string>{"write_graph"});

  messages.clear();
  calls.clear();
  write_all(session.recording.drawing_path, FileBytes(12, 12).cell(0, 0, 4).bytes);
  EXPECT_FALSE(load_drawing(session, hooks));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{session.recording.drawing_path + "  が読めません"});
  EXPECT_EQ(calls, std::vector<std::string>{"write_graph"});
  EXPECT_EQ(session.drawing[1][0], 3);  // the refused file left the drawing as it was

  messages.clear();
  calls.clear();
  write_all(session.recording.drawing_path, FileBytes(10, 10).cell(0, 0, 4).bytes);
  EXPECT_TRUE(load_drawing(session, hooks));
  EXPECT_TRUE(messages.texts().empty());
  // Only the last call is compared, because a successful load also runs the MIDI hooks before the
  // redraw.
  EXPECT_EQ(calls.back(), "write_graph");
  EXPECT_EQ(session.drawing[0][0], 4);
  // Loading replaces the drawing rather than merging into it: the 3 set at the start is
  // overwritten by the empty cell of the file.
  EXPECT_EQ(session.drawing[1][0], 0);
}

// The same two failures as with the Load button, but at opening they cause neither a message nor a
// redraw.
TEST_F(DrawingFile, OpeningIgnoresMissingAndForeignDrawingsSilently) {
  load_drawing_at_open(session, hooks);
  write_all(session.recording.drawing_path, FileBytes(11, 11).cell(0, 0, 4).bytes);
  load_drawing_at_open(session, hooks);
  EXPECT_EQ(session.drawing[0][0], 0);
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_TRUE(calls.empty());
}

// A FIFO named song.sdw: the open of a recording and the Load button used to wait on it for good.
// Both take it as a drawing that cannot be read, at once.
TEST_F(DrawingFile, AFifoAsTheDrawingIsRefusedAtOnce) {
  ASSERT_TRUE(test_support::make_fifo(session.recording.drawing_path));
  session.drawing[1][0] = 3;
  // Starts as true, so the later check passes only if load_drawing returned false.
  bool loaded = true;
  // A plain open of a FIFO for reading waits for a writer; the time limit turns such a wait into a
  // failed expectation.
  EXPECT_TRUE(test_support::returns_within([&] { load_drawing_at_open(session, hooks); },
                                           session.recording.drawing_path));
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_TRUE(test_support::returns_within([&] { loaded = load_drawing(session, hooks); },
                                           session.recording.drawing_path));
  EXPECT_FALSE(loaded);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{session.recording.drawing_path + "  が読めません"});
  EXPECT_EQ(session.drawing[1][0], 3);
}

// The flagged cells include the first and the last of the open frames, and the unflagged one shows
// that a plain colour passes through unchanged.
TEST_F(DrawingFile, ResetDrawSelectKeepsTheColours) {
  session.drawing[0][0] = 4 | SelectedFlag;
  session.drawing[0][2] = 16 | SelectedFlag;
  session.drawing[9][75] = 1 | SelectedFlag;
  session.drawing[5][40] = 8;
  reset_draw_select(session);
  EXPECT_EQ(session.drawing[0][0], 4);
  EXPECT_EQ(session.drawing[0][2], 16);
  EXPECT_EQ(session.drawing[9][75], 1);
  EXPECT_EQ(session.drawing[5][40], 8);
  EXPECT_TRUE(calls.empty());  // the caller redraws
}

}  // namespace
}  // namespace sonarod::viewer
