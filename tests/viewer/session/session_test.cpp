/*
 * Checks the conversions between note columns, graph rows, pixels, frames and positions, and then
 * how a session tells others of its changes. A reset calls the file-state listener before and
 * after clearing, then sends a notice to each registered change listener. The listeners in these
 * tests write down what they can read from the session at the moment of the call, so a notice sent
 * too early shows up as an old value. The setters of the view and the loop are checked the same
 * way, one notice for each call.
 */
#include "viewer/session/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sonarod::viewer {
namespace {

// The MIDI note is the column plus 33 and the graph row is 75 minus the column, so the highest
// note is at the top: column 36 is note 69 in row 39. Octaves change at C, which is why B in
// column 2 is octave 1 and C in column 3 is octave 2. The last check goes back from the row to the
// column.
TEST(NoteColumns, NameOctaveMidiNoteFrequencyAndRow) {
  struct Case {
    int column;
    const char* name;
    int octave;
    int midi;
    double hz;
    int row;
  };
  const Case cases[] = {
      {2, "B", 1, 35, 61.735, 73},    {3, "C", 2, 36, 65.406, 72},    {36, "A", 4, 69, 440.0, 39},
      {37, "A#", 4, 70, 466.164, 38}, {75, "C", 8, 108, 4186.009, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_STREQ(note_name_of_column(c.column), c.name);
    EXPECT_EQ(octave_of_column(c.column), c.octave);
    EXPECT_EQ(midi_note_of_column(c.column), c.midi);
    EXPECT_NEAR(nominal_frequency_of_column(c.column), c.hz, 0.001);
    EXPECT_EQ(graph_row_of_column(c.column), c.row);
    EXPECT_EQ(column_of_graph_row(c.row), c.column);
  }
}

TEST(Geometry, FramesOfPositionsAndPixels) {
  // Frames are 20 ms long and the division rounds down: 19999 / 20 = 999.95 is still frame 999.
  EXPECT_EQ(frame_of_position(19999), 999);
  EXPECT_EQ(frame_of_position(20000), 1000);
  EXPECT_EQ(position_of_frame(1000), 20000);
  // Rows of 6 pixels: lines 0..5 are C8 (column 75), line 443 is the last line of B1.
  EXPECT_EQ(column_of_pixel_line(0, 6), 75);
  EXPECT_EQ(column_of_pixel_line(5, 6), 75);
  EXPECT_EQ(column_of_pixel_line(6, 6), 74);
  EXPECT_EQ(column_of_pixel_line(74 * 6 - 1, 6), 2);
  // Four pixels share a frame, so pixel 9 is two whole frames after the first one, 100.
  EXPECT_EQ(frame_of_pixel_column(9, 100, 4), 102);
  // The low four bits hold the colour, and zero in them with a higher bit set stands for colour
  // 16: 0x25 gives 5, 0x10 gives 16.
  EXPECT_EQ(colour_of_code(0x25), 5);
  EXPECT_EQ(colour_of_code(0x10), 16);
}

class FileStateReset : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned = std::make_unique<Session>();
  Session& session = *owned;
};

// Records what the session tells its listener around a reset.
class RecordingListener : public FileStateListener {
 public:
  std::function<void()> before;
  std::function<void()> after;
  void before_file_reset() override { before(); }
  void after_file_reset() override { after(); }
};

TEST_F(FileStateReset, ClearsTheWholeCapacityAndKeepsTheSettings) {
  // A file of 50000 frames was open and drawn on, then replaced.
  session.recording.frame_count = 50000;
  session.playback = PlaybackState::Ready;
  session.view.first_frame = 4000;
  session.view.frame_pixels = 4;
  session.view.row_height_px = 11;
  session.recording.cache_path = "a.sac";
  session.recording.drawing_path = "a.sdw";
  session.midi.program[3] = 40;
  session.midi.clicked_notes[36] = 1;
  session.loudness[10] = 2.5f;
  // Frame 60000 lies beyond the file's 50000 frames: a reset that cleared only up to frame_count
  // would leave its values for the next, longer file.
  for (int f : {0, 999, 1000, 49999, 60000}) {
    session.recording.levels[f][0] = 1.0f;
    session.recording.levels[f][40] = -3.0f;
    session.drawing[f][0] = 0x25;
    session.drawing[f][75] = 3;
  }

  session.reset_file_state();

  // An empty session has one frame, not none.
  EXPECT_EQ(session.recording.frame_count, 1);
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_EQ(session.view.first_frame, 0);
  for (int f : {0, 999, 1000, 49999, 60000}) {
    SCOPED_TRACE(f);
    for (int c = 0; c < ColumnCount; ++c) {
      // The whole row is compared, not only the columns written above, so untouched columns must
      // hold the reset values as well.
      EXPECT_EQ(session.recording.levels[f][c], -100.0f);
      EXPECT_EQ(session.drawing[f][c], 0);
    }
  }
  // These outlive a reset: the zoom and row height, the paths, the MIDI choices and the loudness
  // values. Only the scroll position of the view goes back to 0.
  EXPECT_EQ(session.view.frame_pixels, 4);
  EXPECT_EQ(session.view.row_height_px, 11);
  EXPECT_EQ(session.recording.cache_path, "a.sac");
  EXPECT_EQ(session.recording.drawing_path, "a.sdw");
  EXPECT_EQ(session.midi.program[3], 40);
  EXPECT_EQ(session.midi.clicked_notes[36], 1);
  EXPECT_EQ(session.loudness[10], 2.5f);
}

TEST_F(FileStateReset, StopsPlaybackBeforeAndUpdatesTheWindowAfterClearing) {
  std::vector<std::string> calls;
  session.recording.frame_count = 7;
  session.playback = PlaybackState::Playing;
  RecordingListener listener;
  session.set_file_state_listener(&listener);
  // The state is read inside the callback. It must still be Playing, whose integer value is 2; if
  // the reset set NoFile first, the listener could not tell that there was something to stop.
  listener.before = [&] {
    calls.push_back("stop with PlayState " + std::to_string(int(session.playback.load())));
  };
  listener.after = [&] {
    calls.push_back("after with FrameCount " + std::to_string(session.recording.frame_count));
  };
  session.reset_file_state();
  EXPECT_EQ(calls, (std::vector<std::string>{"stop with PlayState 2", "after with FrameCount 1"}));
}

// Records the change notices with the frame count the listener sees.
class NoticeRecorder : public SessionListener {
 public:
  // The session is held by reference so that the frame count is read when the notice arrives. All
  // recorders share one list, which therefore also shows the order of the calls.
  NoticeRecorder(const Session& session, std::vector<std::string>& calls) : session_(session), calls_(calls) {}
  void session_changed(SessionChange change) override {
    calls_.push_back(std::string(change == SessionChange::FileReset ? "reset" : "opened") + " with FrameCount " +
                     std::to_string(session_.recording.frame_count));
  }

 private:
  const Session& session_;
  std::vector<std::string>& calls_;
};

// The notice comes after the reset is complete and after the file-state listener; every listener
// hears it, until it is removed.
TEST_F(FileStateReset, TellsEveryChangeListenerAfterTheReset) {
  std::vector<std::string> calls;
  RecordingListener transport;
  // This test has no interest in the first call, but the function still has to be callable.
  transport.before = [] {};
  transport.after = [&] { calls.push_back("after"); };
  session.set_file_state_listener(&transport);
  NoticeRecorder first(session, calls);
  NoticeRecorder second(session, calls);
  session.add_listener(&first);
  session.add_listener(&second);
  session.recording.frame_count = 7;
  session.reset_file_state();
  EXPECT_EQ(calls, (std::vector<std::string>{"after", "reset with FrameCount 1", "reset with FrameCount 1"}));

  calls.clear();
  // Only the second recorder is left, so one line is expected. notify sends the notice without a
  // reset, and the frame count of 9 comes through unchanged.
  session.remove_listener(&first);
  session.recording.frame_count = 9;
  session.notify(SessionChange::FileOpened);
  EXPECT_EQ(calls, (std::vector<std::string>{"opened with FrameCount 9"}));
}

// The view's and the loop's setters: the listener is told after the value is in place, with the
// kind of the change, also when the value was already the one set (the graph is drawn anew).
TEST(SessionNotices, EachSetterSetsItsPartThenTellsItsKind) {
  auto session = std::make_unique<Session>();
  // Copies the view and the loop at the moment of each notice. A setter that told its listeners
  // before storing the value would leave the old value in the copy.
  struct Recorder final : SessionListener {
    explicit Recorder(const Session& s) : session(s) {}
    void session_changed(SessionChange change) override {
      heard.push_back({change, session.view.first_frame, session.view.frame_pixels, session.view.row_height_px,
                       session.loop});
    }
    struct Heard {
      SessionChange change;
      int first_frame, frame_pixels, row_height_px;
      PlaybackLoop loop;
      // Lets the test compare a whole list of notices at once, count included.
      bool operator==(const Heard&) const = default;
    };
    const Session& session;
    std::vector<Heard> heard;
  } recorder(*session);
  session->add_listener(&recorder);
  using Heard = Recorder::Heard;
  // The rows run in order on one session, so each expects what the earlier ones set: the row
  // height case still has frame 250 and 4 pixels. The 1, the 8 and the empty loop are a new
  // session's values. The loop is told as Shown, the others as View.
  const struct {
    const char* setter;
    std::function<void()> set;
    Heard told;
  } cases[] = {
      {"first frame", [&] { session->set_first_frame(250); }, {SessionChange::View, 250, 1, 8, {}}},
      {"the same first frame", [&] { session->set_first_frame(250); }, {SessionChange::View, 250, 1, 8, {}}},
      {"pixels per frame", [&] { session->set_frame_pixels(4); }, {SessionChange::View, 250, 4, 8, {}}},
      {"row height", [&] { session->set_row_height_px(5); }, {SessionChange::View, 250, 4, 5, {}}},
      {"loop", [&] { session->set_loop({10, 20}); }, {SessionChange::Shown, 250, 4, 5, {10, 20}}},
  };
  for (const auto& c : cases) {
    // Emptied before each call, so the comparison also fails when a setter tells its listener
    // twice or not at all.
    recorder.heard.clear();
    c.set();
    EXPECT_EQ(recorder.heard, std::vector<Heard>{c.told}) << c.setter;
  }
  session->remove_listener(&recorder);
  session->set_row_height_px(9);
  // The one entry is the notice from the last row of the table.
  EXPECT_EQ(recorder.heard.size(), 1u) << "a removed listener hears nothing";
}

}  // namespace
}  // namespace sonarod::viewer
