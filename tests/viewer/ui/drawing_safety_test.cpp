// The drawing is never lost: the unsaved-changes mark and question, undo and redo by menu and
// keys, the recovery file after a killed process, and the MIDI export from the File menu. The real
// windows are driven offscreen with mouse and key events; the answers of the dialogs are scripted.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/ui/colour_grid.h"
#include "converter/core/command_line.h"
#include "converter/core/conversion.h"
#include "converter/ui/conversion_options_panel.h"
#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/recovery_file.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/graph_view.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/midi_export_dialog.h"
#include "viewer/ui/midi_settings_dialog.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

constexpr int A4 = 36;
constexpr std::uint8_t White = 16;  // the colour the grid starts on

// Binary mode keeps the bytes as they are on disk, so results can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string read_all(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are written out before the caller goes on.
void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The screen picture's bytes, as painted now (no redraw that is still owed is done first).
std::string screen_bytes(const GraphView& view) {
  // Takes whole rows by stride, including any padding, so two pictures compare equal only if their
  // full buffers match.
  const Bitmap24& screen = view.canvas().screen;
  return {reinterpret_cast<const char*>(screen.data()), std::size_t(screen.stride()) * std::size_t(screen.height())};
}

// Qt keeps the "[*]" placeholder in windowTitle() and resolves it only for display. This does the
// same by hand: with the placeholder in front, a modified window gives "*SonaroD - song.wav" and
// an unmodified one the same text without the star.
QString shown_title(const QWidget& window) {
  QString title = window.windowTitle();
  return title.replace("[*]", window.isWindowModified() ? "*" : "");
}

// Drives a real MainWindow over one Session that outlives it. A test can therefore drop the
// window, call start() and open the same recording again, as a user restarting the program would.
// Files live in scratch folders, dialog answers come from dialogs_, and checks read the session's
// drawing directly.
class DrawingSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_folder_ = fs::current_path();
    fs::current_path(current_.path());
    platform::set_program_folder(program_.path());
    start();
  }
  // The window goes first, while the folders and the session it uses are still in place. The
  // working directory is moved back before current_, the folder it pointed to, is destroyed with
  // the fixture.
  void TearDown() override {
    window_.reset();
    fs::current_path(previous_folder_);
    platform::set_program_folder({});
  }

  // Replaces the window but keeps the session, the scripted dialogs and the files. Tests use it as
  // a program restart.
  MainWindow& start() {
    // The old window must be gone before the new one is built, because both would work on the same
    // session.
    window_.reset();
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 1024;  // rows of 10 pixels
    environment.clock = &clock_;
    environment.audio_outputs = platform::AudioOutputFactory{};
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<platform::MidiOut>(); };
    window_ = std::make_unique<MainWindow>(session, environment);
    return *window_;
  }

  MainWindow& f() { return *window_; }
  DrawingToolWindow& tools() { return *window_->drawing_tool(); }

  // Opens a recording, writing it first if it does not exist. A frame is 882 samples, 1/50 s at
  // 44100 Hz, so 300 frames are 264600 samples or 6 s. On a second call with the same name the
  // file is left as it is and `frames` has no effect, so a recovery file made for it still
  // matches.
  std::string open(const std::string& name = "song.wav", int frames = 300) {
    const std::string path = recordings_.file(name);
    if (!fs::exists(path)) test_support::write_wav(path, test_support::sine(440.0, 8000, frames * 882));
    f().open_file(path);
    return path;
  }
  std::string drawing_path() const { return session.recording.drawing_path; }
  // Derived from the session's current drawing path, so it is meaningful only after a recording
  // has been opened.
  std::string recovery() const { return recovery_path(session.recording.drawing_path); }

  // Gives the widget position of a cell: the left edge of the frame and the middle of the note's
  // row. Higher columns lie further up. With rows of 10 pixels, column 36 gives (75 - 36) * 10 + 5
  // = 395.
  QPoint at(int frame, int column) {
    return {(frame - session.view.first_frame) * session.view.frame_pixels,
            (75 - column) * session.view.row_height_px + session.view.row_height_px / 2};
  }
  // A pen stroke from frame `from` to frame `to` in note `column`, with the pen tool.
  void stroke(int from, int to, int column = A4) {
    // The button is clicked only when the pen is not yet chosen, so later strokes of a test leave
    // the tool as it is.
    if (!tools().pen_draw_button()->isChecked()) tools().pen_draw_button()->click();
    QWidget* graph = &f().graph_view();
    // Press, move and release form one gesture, which the history keeps as one undo step. Both end
    // frames are drawn: 10 to 40 gives 31 cells.
    QTest::mousePress(graph, Qt::LeftButton, {}, at(from, column));
    QTest::mouseMove(graph, at(to, column));
    QTest::mouseRelease(graph, Qt::LeftButton, {}, at(to, column));
  }
  // Counts the cells of any colour in one column, within the frames of the open recording only.
  int cells_in(int column) {
    int count = 0;
    for (int frame = 0; frame < session.recording.frame_count; ++frame)
      count += session.drawing[frame][column] != 0;
    return count;
  }
  void key(int k, Qt::KeyboardModifiers modifiers) { QTest::keyClick(&f(), Qt::Key(k), modifiers); }

  // Declaration order matters here. The session must exist before the reference is bound to it,
  // and window_ comes after the session, dialogs and clock it points to, so it is destroyed before
  // them.
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
  test_support::ScratchFolder current_;
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  platform::ScriptedDialogs dialogs_;
  platform::ManualClock clock_;
  std::unique_ptr<MainWindow> window_;
  fs::path previous_folder_;
};

TEST_F(DrawingSafety, TheCaptionMarksUnsavedChangesAndUndoRedoByTheKeys) {
  open();
  f().show();
  // Qt matches window shortcuts against the active window, so without this the Ctrl+Z key events
  // below could miss their actions.
  QApplication::setActiveWindow(&f());
  EXPECT_EQ(shown_title(f()), "SonaroD - song.wav");
  EXPECT_FALSE(f().undo_action()->isEnabled());
  stroke(10, 40);
  ASSERT_EQ(cells_in(A4), 31);
  EXPECT_EQ(session.drawing[25][A4], White);
  EXPECT_EQ(shown_title(f()), "*SonaroD - song.wav");
  EXPECT_TRUE(f().undo_action()->isEnabled());
  stroke(100, 110, A4 + 2);

  // Two strokes need two undos, the latest first. The mark in the caption must vanish only after
  // the second, when the drawing equals the file's again.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cells_in(A4 + 2), 0) << "the last stroke went";
  EXPECT_EQ(cells_in(A4), 31);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cells_in(A4), 0);
  EXPECT_EQ(shown_title(f()), "SonaroD - song.wav") << "undone to the file's drawing";
  EXPECT_FALSE(f().undo_action()->isEnabled());
  // Ctrl+Shift+Z and Ctrl+Y are both redo. Each brings back one stroke, in the order they were
  // drawn: 31 cells first, then the 11 of frames 100 to 110.
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(cells_in(A4), 31);
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(cells_in(A4 + 2), 11);
  EXPECT_FALSE(f().redo_action()->isEnabled());
  f().undo_action()->trigger();
  f().redo_action()->trigger();
  EXPECT_EQ(cells_in(A4 + 2), 11);
  EXPECT_EQ(shown_title(f()), "*SonaroD - song.wav");
}

TEST_F(DrawingSafety, TheToolWindowsButtonsAndKeysAreOneStepEach) {
  open();
  stroke(10, 40);
  stroke(60, 70, A4 + 1);
  tools().pen_select_button()->click();
  tools().select_all_button()->click();
  // The key goes to the widget that has the focus, as a real key press would, and to the window
  // itself if none has it.
  QTest::keyClick(f().focusWidget() != nullptr ? f().focusWidget() : &f(), Qt::Key_Delete);
  EXPECT_EQ(cells_in(A4) + cells_in(A4 + 1), 0);
  f().undo();
  // 31 cells from frames 10 to 40 and 11 from frames 60 to 70.
  EXPECT_EQ(cells_in(A4) + cells_in(A4 + 1), 42) << "both marks back with one undo";
  tools().select_all_button()->click();
  // Grid cells count from 0 while the drawing stores the colour as index + 1, since 0 means an
  // empty cell. Cell 9 therefore gives 10. The click recolours the whole selection, so one undo
  // must turn both strokes white again.
  QTest::mouseClick(tools().colour_grid(), Qt::LeftButton, {}, tools().colour_grid()->cell_rect(9).center());
  EXPECT_EQ(session.drawing[20][A4], 10);
  f().undo();
  EXPECT_EQ(session.drawing[20][A4], White);
  EXPECT_EQ(session.drawing[65][A4 + 1], White);
}

// Closing with unsaved changes asks; each answer does what it says.
TEST_F(DrawingSafety, ClosingAsksAndEachAnswerDoesWhatItSays) {
  // One round: the index of the button pressed, whether the window then closes, and whether a
  // drawing file exists afterwards. The indices follow the button list checked below: 0 saves, 1
  // discards, 2 cancels.
  struct Case {
    int answer;
    bool closes;
    bool saved;
  };
  for (const Case c : {Case{2, false, false}, Case{1, true, false}, Case{0, true, true}}) {
    start();
    dialogs_.questions.clear();
    // Each round starts without a drawing or recovery file. The cancel round leaves a recovery
    // file behind, and opening with it present would ask the restore question and use up the
    // scripted answer.
    fs::remove(recordings_.file("song.sdw"));
    fs::remove(recordings_.file("song.sdw.recovery"));
    open();
    stroke(10, 40);
    f().write_recovery_file();
    // The file is written by the recovery writer, so the test waits for it to finish before
    // looking at the disk.
    f().recovery_writer().wait_until_idle();
    ASSERT_TRUE(fs::exists(recovery()));
    dialogs_.question_answers = {c.answer};
    EXPECT_EQ(f().close(), c.closes) << c.answer;
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    const platform::Question& asked = dialogs_.questions[0];
    EXPECT_EQ(asked.text, drawing_path() + "  の変更は保存されていません. 保存しますか?");
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"保存する", "保存しない", "キャンセル"}));
    EXPECT_EQ(asked.cancel_index(), 2);
    // Closing may leave the removal of the recovery file to the writer, so its work must be done
    // before the checks below.
    f().recovery_writer().wait_until_idle();
    EXPECT_EQ(fs::exists(drawing_path()), c.saved) << c.answer;
    EXPECT_EQ(fs::exists(recovery()), !c.closes) << "removed after a save or a discard";
    if (!c.closes) {
      EXPECT_EQ(cells_in(A4), 31) << "cancel leaves the drawing";
      EXPECT_EQ(session.playback, PlaybackState::Ready);
    }
  }
  // Without unsaved changes nothing is asked.
  start();
  dialogs_.questions.clear();
  open();
  EXPECT_TRUE(f().close());
  EXPECT_TRUE(dialogs_.questions.empty());
}

TEST_F(DrawingSafety, OpeningAnotherFileAsksFirstAndCancelKeepsEverything) {
  open("first.wav");
  stroke(10, 40);
  dialogs_.question_answers = {2};
  // The call writes second.wav before the window is asked to open it. The cancelled opening thus
  // leaves a real file, which the open dialog can pick further down.
  open("second.wav", 200);
  EXPECT_EQ(shown_title(f()), "*SonaroD - first.wav");
  EXPECT_EQ(cells_in(A4), 31);
  // 300 frames belong to first.wav; 200 would mean that the refused recording had been loaded.
  EXPECT_EQ(session.recording.frame_count, 300);
  dialogs_.question_answers = {1};
  dialogs_.open_answers = {recordings_.file("second.wav")};
  f().open_action()->trigger();
  EXPECT_EQ(shown_title(f()), "SonaroD - second.wav");
  EXPECT_EQ(cells_in(A4), 0);
  // One question for each attempt to leave the unsaved drawing.
  EXPECT_EQ(dialogs_.questions.size(), 2u);
}

// A killed viewer leaves the recovery file; the next opening offers it, restores it as one undo
// step, and a save removes it.
TEST_F(DrawingSafety, AKilledViewersDrawingComesBack) {
  open();
  stroke(10, 40);
  // The stroke alone has started the timer. The test then writes the file directly instead of
  // waiting for the delay to pass.
  EXPECT_TRUE(f().recovery_timer().isActive());
  EXPECT_EQ(f().recovery_timer().interval(), RecoveryDelayMs);
  f().write_recovery_file();
  f().recovery_writer().wait_until_idle();
  window_.reset();  // gone without closing, as a killed process is
  ASSERT_TRUE(fs::exists(recovery()));

  start();
  // Answer 0 is the restore button. It must be scripted before open(), because the question is
  // asked during the opening.
  dialogs_.question_answers = {0};
  open();
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].text,
            drawing_path() + "  の保存されていない描画が残っています. 復元しますか?");
  EXPECT_EQ(dialogs_.questions[0].buttons, (std::vector<std::string>{"復元する", "破棄する"}));
  EXPECT_EQ(cells_in(A4), 31);
  EXPECT_EQ(shown_title(f()), "*SonaroD - song.wav");
  EXPECT_TRUE(fs::exists(recovery())) << "kept until saved or discarded";
  f().undo();
  EXPECT_EQ(cells_in(A4), 0) << "the restoring is one step";
  // The undo took the restored drawing away, so it is brought back before saving. The save then
  // contains the stroke and makes the recovery file unneeded.
  f().redo();
  ASSERT_TRUE(f().save_drawing_file());
  f().recovery_writer().wait_until_idle();
  EXPECT_FALSE(fs::exists(recovery()));
  EXPECT_EQ(shown_title(f()), "SonaroD - song.wav");
}

TEST_F(DrawingSafety, ClosingWithoutAskingKeepsTheUnsavedDrawingInTheRecoveryFile) {
  open();
  stroke(10, 40);
  EXPECT_FALSE(fs::exists(recovery())) << "not yet: the timer has not run";
  f().close_without_asking();
  EXPECT_TRUE(dialogs_.questions.empty());
  EXPECT_EQ(session.playback, PlaybackState::NoFile) << "closed";
  std::string drawing;
  const std::string song = recordings_.file("song.wav");
  // The file is read without waiting for the writer, so it must be complete when
  // close_without_asking() returns. Taken means that it was accepted as belonging to this
  // recording of 300 frames.
  ASSERT_EQ(read_recovery_file(recovery(), *identify_recording(song, 300), drawing), RecoveryCheck::Taken);
  start();
  dialogs_.question_answers = {1};  // 破棄する
  open();
  EXPECT_EQ(cells_in(A4), 0);
  EXPECT_FALSE(fs::exists(recovery()));
}

TEST_F(DrawingSafety, ATerminationSignalsCloseAsksNothingAndKeepsTheUnsavedDrawing) {
  open();
  stroke(10, 40);
  f().close_unattended();  // what SIGTERM, SIGINT and SIGHUP lead to
  EXPECT_TRUE(dialogs_.questions.empty());
  EXPECT_EQ(session.playback, PlaybackState::NoFile) << "closed";
  std::string drawing;
  const std::string song = recordings_.file("song.wav");
  // The same demand as for closing without asking: the recovery file is complete on return and
  // matches the recording.
  EXPECT_EQ(read_recovery_file(recovery(), *identify_recording(song, 300), drawing), RecoveryCheck::Taken);
}

TEST_F(DrawingSafety, ARefusedRecoveryFileIsNamedAndLeftAlone) {
  open();
  const std::string path = recovery();
  const RecordingIdentity identity = *identify_recording(recordings_.file("song.wav"), 300);
  RecordingIdentity other = identity;
  // A size that differs by two bytes, one 16-bit sample, is enough to make it another recording.
  other.size_bytes += 2;
  Session drawn;
  drawn.recording.frame_count = 300;
  // One cell in a place no stroke touches. If a refused file were restored after all, the check of
  // this cell below would show it.
  drawn.drawing[5][A4] = 3;
  const std::string foreign = recovery_file_bytes(other, drawing_file_bytes(drawn));
  // The corrupt file carries the right identity and only its last byte is changed, so damage is
  // the one reason to refuse it. The foreign file is intact, so there it is the identity alone.
  std::string corrupt = recovery_file_bytes(identity, drawing_file_bytes(drawn));
  corrupt.back() = '\x7f';
  for (const auto& [bytes, text] : {std::pair{corrupt, "  は壊れているため復元できません"},
                                    std::pair{foreign, "  は別の録音の描画のため復元できません"}}) {
    write_all(path, bytes);
    dialogs_.messages.clear();
    dialogs_.questions.clear();
    open();
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{path + text});
    EXPECT_TRUE(dialogs_.questions.empty());
    EXPECT_EQ(session.drawing[5][A4], 0);
    EXPECT_EQ(read_all(path), bytes) << "left alone";
    EXPECT_FALSE(f().isWindowModified());
    EXPECT_TRUE(f().close());
    f().recovery_writer().wait_until_idle();
    EXPECT_EQ(read_all(path), bytes) << "closing leaves it too";
    start();
  }
}

// The export writes what sdw2mid writes from the same drawing with the same options, remembers the
// options, and reports an unwritable folder with the converter's message.
TEST_F(DrawingSafety, MidiExportFromTheFileMenuMatchesSdw2midAndRemembersTheChoices) {
  open();
  stroke(10, 40);
  stroke(60, 90, A4 + 4);
  // Rhythm lines stand in column 0. Lines at 5, 55 and 105 enclose both strokes, 10 to 40 and 60
  // to 90, so metre mode leaves no mark out. They are set directly in the drawing, without a
  // history step.
  for (int frame : {5, 55, 105}) session.drawing[frame][0] = 1;
  // The export dialog runs its own event loop inside trigger(). The choices must be queued
  // beforehand, so that they are made once the dialog is open.
  QTimer::singleShot(0, &f(), [this] {
    converter::ConversionOptionsPanel& panel = *f().midi_export_dialog()->options_panel();
    panel.metre_lines_button()->click();
    panel.time_base_box()->setCurrentIndex(3);  // 960
    panel.line_unit_box()->setCurrentIndex(0);  // one beat per line
    f().midi_export_dialog()->export_button()->click();
  });
  dialogs_.save_answers = {recordings_.file("viewer.mid")};
  f().export_midi_action()->trigger();
  ASSERT_EQ(dialogs_.messages, std::vector<std::string>{"出力しました: " + recordings_.file("viewer.mid")});
  EXPECT_EQ(dialogs_.save_requests.back().proposed_path, recordings_.file("song.mid"));
  EXPECT_FALSE(fs::exists(drawing_path())) << "the unsaved drawing is exported, not saved";

  // The export saved no drawing file, so the same drawing is written under another name as input
  // for the command line. Its options repeat the panel's choices: 960, metre lines, one beat per
  // line.
  write_all(recordings_.file("same.sdw"), drawing_file_bytes(session));
  std::ostringstream out, err;
  ASSERT_EQ(converter::run_command_line({"--timebase", "960", "--metre", "--per-line", "beat",
                                         recordings_.file("same.sdw"), "-o", recordings_.file("sdw2mid.mid")},
                                        out, err),
            0);
  EXPECT_EQ(read_all(recordings_.file("viewer.mid")), read_all(recordings_.file("sdw2mid.mid")));

  // The next export starts from the confirmed choices; a folder that cannot be written gets the
  // converter's message.
  bool metre_shown = false;
  QString time_base_shown;
  // Capturing the locals by reference works because the dialog, and with it this call, is over
  // before trigger() returns.
  QTimer::singleShot(0, &f(), [&] {
    converter::ConversionOptionsPanel& panel = *f().midi_export_dialog()->options_panel();
    metre_shown = panel.metre_lines_button()->isChecked();
    time_base_shown = panel.time_base_box()->currentText();
    f().midi_export_dialog()->export_button()->click();
  });
  dialogs_.messages.clear();
  dialogs_.save_answers = {recordings_.file("no-such-folder/x.mid")};
  f().export_midi_action()->trigger();
  EXPECT_TRUE(metre_shown);
  EXPECT_EQ(time_base_shown, "960");
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"ファイルの出力に失敗しました"});
  // The choices are kept in the ini file of the program folder, which SetUp pointed to program_.
  EXPECT_NE(read_all(program_.file("SonaroD.ini")).find("TimeBase=960"), std::string::npos);
}

// Before anything is written the dialog says how many marks the chosen options leave out, and
// follows the choices: free time writes every mark, another rhythm colour moves the lines.
TEST_F(DrawingSafety, TheExportDialogShowsTheMarksLeftOutBeforeWriting) {
  open();
  stroke(10, 40);
  stroke(60, 90, A4 + 4);
  // A third mark, after the lines at 50 and 100 but before the one at 170. Whether it is left out
  // depends on which line colours count.
  for (int frame = 150; frame <= 160; ++frame) session.drawing[frame][A4 + 2] = 1;
  for (int frame : {50, 100}) session.drawing[frame][0] = 1;
  session.drawing[170][0] = 3;
  struct Shown {
    bool visible;
    std::string text;
  };
  std::vector<Shown> shown;
  QTimer::singleShot(0, &f(), [&] {
    MidiExportDialog& dialog = *f().midi_export_dialog();
    converter::ConversionOptionsPanel& panel = *dialog.options_panel();
    auto note = [&] {
      // isVisibleTo(&dialog) asks for the label's own state, whether or not the dialog itself is
      // on the screen.
      shown.push_back({dialog.left_out_label()->isVisibleTo(&dialog), dialog.left_out_label()->text().toStdString()});
    };
    note();  // free time
    panel.metre_lines_button()->click();
    note();  // lines at 50 and 100: the marks at 10..40 and 150..160 are outside
    panel.rhythm_colour_grid()->set_foreground_index(2);  // only one line of colour 3
    note();
    panel.tempo_changes_check()->setChecked(true);  // tempo lines of colour 1 count as rhythm lines
    note();  // lines at 50, 100 and 170: only 10..40 is outside
    dialog.cancel_button()->click();
  });
  f().export_midi_action()->trigger();
  // The four notes are read by index below, so a missing one must stop the test here.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_FALSE(shown[0].visible);
  EXPECT_TRUE(shown[1].visible);
  EXPECT_EQ(shown[1].text, converter::left_out_message(2));
  EXPECT_FALSE(shown[2].visible) << "fewer than two lines: the export refuses with its own message";
  EXPECT_TRUE(shown[3].visible);
  // With the line at 170 counted, the span is 50 to 170. It takes in 60 to 90 and 150 to 160,
  // which leaves one mark out where there were two.
  EXPECT_EQ(shown[3].text, converter::left_out_message(1));
  EXPECT_TRUE(dialogs_.save_requests.empty()) << "cancelled: nothing asked, nothing written";
}

TEST_F(DrawingSafety, LoadingTheDrawingFileIsOneStepAndLeavesNoUnsavedChanges) {
  open();
  stroke(10, 40);
  tools().save_drawing_button()->click();
  EXPECT_FALSE(f().isWindowModified());
  stroke(60, 70, A4 + 3);
  EXPECT_TRUE(f().isWindowModified());
  // Loading replaces the whole drawing with the saved one, so the second stroke goes and the first
  // stays.
  tools().load_drawing_button()->click();
  EXPECT_EQ(cells_in(A4 + 3), 0);
  EXPECT_EQ(cells_in(A4), 31);
  EXPECT_FALSE(f().isWindowModified()) << "the drawing is the file's";
  // The keys work in the drawing tool's window too.
  f().show();
  tools().show();
  QApplication::setActiveWindow(&tools());
  QTest::keyClick(&tools(), Qt::Key_Z, Qt::ControlModifier);
  // Undoing the load brings back the drawing from before it, with the 11 cells of the second
  // stroke, so it differs from the file again.
  EXPECT_EQ(cells_in(A4 + 3), 11) << "the load taken back";
  EXPECT_TRUE(f().isWindowModified());
}

TEST_F(DrawingSafety, TheMidiSettingsOfTheDrawnChannelsAreOneStep) {
  open();
  QTimer::singleShot(0, &f(), [this] {
    f().midi_settings_dialog()->program_spin_box(4)->setValue(12);
    // Rejecting the dialog does not take the change back: the spin box has already acted on the
    // session, and undo is the way to reverse it.
    f().midi_settings_dialog()->reject();
  });
  f().show_midi_settings();
  EXPECT_TRUE(f().isWindowModified()) << "the programs are kept in the drawing file";
  f().undo();
  EXPECT_EQ(session.midi.program[4], 0);
  EXPECT_FALSE(f().isWindowModified());
}

// Undo and redo do not draw by hand: the graph follows the history's notices, once when the event
// loop comes round, however many came in one event.
TEST_F(DrawingSafety, TheGraphFollowsUndoAndRedoWhenTheEventLoopComesRound) {
  open();
  // Redraws still owed from the opening are done first, so the picture taken next is a settled one
  // to compare with.
  QCoreApplication::processEvents();
  const GraphView& view = f().graph_view();
  const std::string without_stroke = screen_bytes(view);
  stroke(10, 40);
  const std::string with_stroke = screen_bytes(view);
  ASSERT_NE(with_stroke, without_stroke) << "the mouse editing drew the stroke as it went";
  EXPECT_FALSE(f().graph_view().redraw_pending()) << "the view's own gesture asks no redraw";

  f().undo();
  EXPECT_TRUE(view.redraw_pending());
  // Undo changes the drawing at once but only asks for a redraw. Until the event loop runs, the
  // picture still shows the stroke.
  EXPECT_EQ(screen_bytes(view), with_stroke) << "not yet redrawn";
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.redraw_pending());
  EXPECT_EQ(screen_bytes(view), without_stroke);

  // Three changes before the loop runs again. The single repaint must show the last state, with
  // the stroke present.
  f().redo();
  f().undo();
  f().redo();
  QCoreApplication::processEvents();
  EXPECT_EQ(screen_bytes(view), with_stroke);
}

}  // namespace
}  // namespace sonarod::viewer
