/*
 * Runs the viewer's main window against scratch folders, scripted dialogs and a clock that stands
 * still, and checks what it shows, stores and writes to disk. A test usually prepares data or
 * settings files, calls start() to build a window, triggers actions or moves controls, then
 * compares the widgets, the canvas, the shared Session and the settings text. Files have to be
 * written before start(), because the window looks them up while it is being built. The Session
 * and the dialog records outlive a window, so a test can start a second one and see what it took
 * from disk.
 */
#include "viewer/ui/main_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/render/bmp_file.h"
#include "viewer/render/color_scale.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_menu.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/graph_view.h"
#include "viewer/ui/guide_window.h"
#include "viewer/ui/transport_bar.h"
#include "viewer/ui/view_menu.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

// The dialog text, compared word for word, says that the data file cannot be saved and that the
// operation stops. Another test uses it to prove that a failure came from reading the recording
// and not from writing the cache.
constexpr const char* CacheNotSaved = "データファイルが保存できません. 中止します.";

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the text
// is on disk before the next line runs. Binary mode keeps the bytes as given, which matters for
// the BMP data passed through here.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened yields an empty string and no error, so a search for text that
// should be absent also succeeds when the file does not exist.
std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Records the text of a label each time it is painted.
class PaintRecorder : public QObject {
 public:
  // One entry per paint event, repeats included; the test that reads it has to merge equal
  // neighbours.
  std::vector<std::string> texts;
  // Install this on a QLabel only, because the cast is unchecked. Returning false lets the event
  // travel on, so the label still paints itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) texts.push_back(static_cast<QLabel*>(watched)->text().toStdString());
    return false;
  }
};

// Fixture shared by the tests below. Each test gets its own folders, dialogs and session, while
// several windows started within one test share them.
class MainWindowTest : public ::testing::Test {
 protected:
  // Declared first and therefore destroyed last, after the window that works on it. It is not
  // renewed by start(): a second window meets the values the first one left, so what it does not
  // set itself stays.
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  // Moves the whole process into the scratch folder, so relative lookups find only what the test
  // put there. The old folder is remembered first because TearDown has to return to it.
  void SetUp() override {
    previous_folder_ = fs::current_path();
    fs::current_path(current_.path());  // where the start-up data files are looked up first
    sonarod::platform::set_program_folder(program_.path());
  }
  // The window goes first, while the folders it was started with are still in force. Both folder
  // settings are global to the process and would otherwise leak into the next test.
  void TearDown() override {
    window_.reset();
    fs::current_path(previous_folder_);
    sonarod::platform::set_program_folder({});
  }

  // Builds a window as a program start would, for a screen 1600 pixels wide and of the given
  // height. The reference is valid until the next start() or TearDown, so a test that starts twice
  // must not use the first one again.
  MainWindow& start(int screen_height = 1024) {
    // Ends the earlier window before the new one is built, so two windows never work on the same
    // session at once.
    window_.reset();
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = screen_height;
    environment.screen_area = sonarod::viewer::ScreenArea{0, 0, 1600, screen_height};
    // Links are collected in urls_ instead of reaching the desktop's browser.
    environment.open_url = [this](const QUrl& url) { urls_.push_back(url); };
    // Silent, on a clock that stands still, and without MIDI (playback has its own tests).
    environment.clock = &clock_;
    environment.audio_outputs = sonarod::platform::AudioOutputFactory{};
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<sonarod::platform::MidiOut>(); };
    window_ = std::make_unique<MainWindow>(session, environment);
    return *window_;
  }

  void write_settings(const std::string& text) { write_text(program_.file("SonaroD.ini"), text); }
  std::string settings_text() { return read_text(program_.file("SonaroD.ini")); }

  // A recording of `frames` frames holding A4 (column 36).
  std::string tone(const std::string& name = "song.wav", int frames = 60) {
    const std::string path = recordings_.file(name);
    test_support::write_wav(path, test_support::sine(440.0, 8000, frames * 882));
    return path;
  }

  // Puts usable versions of the three optional files into the current folder; call it before
  // start(). The ASSERTs leave only this helper when they fail, so the calling test would still
  // run on.
  void write_data_files() {
    std::string loudness;
    for (int c = 2; c <= 75; ++c) loudness += (c == 36 ? "-6.0\n" : "0\n");
    write_text(current_.file("loudness.dat"), loudness);
    Bitmap24 font(144, 132);
    font.fill(grey(255));
    ASSERT_TRUE(write_bmp_file(current_.file("Sonarofont.bmp"), font));
    Bitmap24 colours(504, 22);
    // Only the first pixel is set, to pure red. Tests recognise colours built from this picture by
    // a red of 254 with no green or blue.
    colours.set_pixel(0, 0, {255, 0, 0});
    ASSERT_TRUE(write_bmp_file(current_.file("Sonarocolor.bmp"), colours));
  }

  // The answer is queued before the action is triggered, because the dialog takes it while
  // trigger() runs. An empty optional stands for a cancelled dialog.
  void open_with_dialog(const std::optional<std::string>& answer) {
    dialogs_.open_answers.push_back(answer);
    window_->open_action()->trigger();
  }

  test_support::ScratchFolder current_;
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  sonarod::platform::ScriptedDialogs dialogs_;
  sonarod::platform::ManualClock clock_;
  std::vector<QUrl> urls_;
  // Declared after the dialogs, clock and URL list that the window points to, so it is destroyed
  // before them even if TearDown did not run.
  std::unique_ptr<MainWindow> window_;
  fs::path previous_folder_;
};

// The caption as the window manager shows it: "[*]" becomes "*" while the drawing has unsaved
// changes and disappears otherwise.
QString shown_title(const QWidget& window) {
  QString title = window.windowTitle();
  return title.replace("[*]", window.isWindowModified() ? "*" : "");
}

// True only if all seven controls are enabled. It is not the opposite of transport_disabled(): a
// strip with some controls on and some off fails both, so a half-finished switch is noticed.
bool transport_enabled(const MainWindow& f) {
  return f.transport_bar().play_button()->isEnabled() && f.transport_bar().stop_button()->isEnabled() &&
         f.transport_bar().pause_button()->isEnabled() && f.transport_bar().forward_button()->isEnabled() &&
         f.transport_bar().back_button()->isEnabled() &&
         f.transport_bar().second_back_button()->isEnabled() &&
         f.transport_bar().position_slider()->isEnabled();
}
bool transport_disabled(const MainWindow& f) {
  return !f.transport_bar().play_button()->isEnabled() && !f.transport_bar().stop_button()->isEnabled() &&
         !f.transport_bar().pause_button()->isEnabled() && !f.transport_bar().forward_button()->isEnabled() &&
         !f.transport_bar().back_button()->isEnabled() &&
         !f.transport_bar().second_back_button()->isEnabled() &&
         !f.transport_bar().position_slider()->isEnabled();
}

TEST_F(MainWindowTest, StartsWithTheDefaultsWithoutASettingsFile) {
  MainWindow& f = start(1024);
  EXPECT_EQ(f.windowTitle(), "SonaroD");
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_TRUE(transport_disabled(f));
  EXPECT_EQ(f.transport_bar().time_label()->text(), "0.0 s");
  EXPECT_EQ(session.view.row_height_px, 10);
  // A 1024-pixel screen offers heights 4 to 11 and leaves 12 disabled, while the height chosen by
  // default is 10.
  for (int n = 4; n <= 12; ++n) EXPECT_EQ(f.view_menu().row_height_action(n)->isEnabled(), n <= 11) << n;
  EXPECT_TRUE(f.view_menu().row_height_action(10)->isChecked());
  EXPECT_EQ(session.view.frame_pixels, 1);
  EXPECT_EQ(f.transport_bar().scroll_speed_button()->text(), "50 pixel/s");
  EXPECT_EQ(f.transport_bar().sensitivity_slider()->value(), 40);
  EXPECT_EQ(f.transport_bar().colour_slider()->value(), 0);
  // Blocked signals left over from start-up would let the slider move without redrawing the graph.
  EXPECT_EQ(f.transport_bar().sensitivity_slider()->signalsBlocked(), false);
  EXPECT_EQ(f.transport_bar().forward_button()->text(), "+5 s");
  EXPECT_EQ(f.transport_bar().back_button()->text(), "-5 s");
  EXPECT_EQ(f.transport_bar().second_back_button()->text(), "-0.5 s");
  EXPECT_EQ(session.midi.velocity[0], 127);
  EXPECT_EQ(session.midi.program[0], 0);
  EXPECT_EQ(session.midi.delay_frames, 0);
  // No data files: their items stay disabled; the left strip keeps its tick.
  EXPECT_FALSE(f.view_menu().loudness_action()->isEnabled());
  EXPECT_FALSE(f.view_menu().grouping_colours_action()->isEnabled());
  EXPECT_FALSE(f.view_menu().show_left_scale_action()->isEnabled());
  EXPECT_TRUE(f.view_menu().show_left_scale_action()->isChecked());
  EXPECT_FALSE(f.view_menu().show_right_scale_action()->isChecked());
  EXPECT_FALSE(f.midi_settings_action()->isEnabled());
  // Top left, design width, height from the row height; an empty graph.
  EXPECT_EQ(f.pos(), QPoint(0, 0));
  // Widths in the settings and in these tests are outer widths, 8 pixels more than width(). The
  // default 804 therefore gives a client area and a graph of 796 pixels.
  EXPECT_EQ(f.width() + 8, 804);
  EXPECT_EQ(window_->canvas().graph.width(), 796);
  // 74 note rows of 10 pixels plus a fixed 29 pixels below them make 769.
  EXPECT_EQ(window_->canvas().graph.height(), 74 * 10 + 29);
  EXPECT_TRUE(dialogs_.open_requests.empty());
  f.show();
  QApplication::processEvents();
  EXPECT_EQ(f.graph_view().height(), 74 * 10 + 29 + ControlBandHeight);
}

TEST_F(MainWindowTest, RowHeightsOfferedFollowTheScreen) {
  // Here width is the row height chosen without a settings file and highest is the largest one on
  // offer. The default is one below the highest until the limit of 12: 768 gives 7 of 8, 1080
  // gives 11 of 12, but 1200 gives 12 itself.
  const struct {
    int screen, width, highest;
  } cases[] = {{768, 7, 8}, {1080, 11, 12}, {1200, 12, 12}};
  for (const auto& c : cases) {
    MainWindow& f = start(c.screen);
    EXPECT_EQ(session.view.row_height_px, c.width) << c.screen;
    for (int n = 4; n <= 12; ++n)
      EXPECT_EQ(f.view_menu().row_height_action(n)->isEnabled(), n <= c.highest) << c.screen << " " << n;
  }
}

TEST_F(MainWindowTest, DataFilesSwitchTheirFeaturesOn) {
  write_data_files();
  MainWindow& f = start();
  EXPECT_TRUE(f.view_menu().loudness_action()->isEnabled());
  EXPECT_TRUE(f.view_menu().loudness_action()->isChecked());
  EXPECT_EQ(session.loudness[36], -6.0f);
  EXPECT_TRUE(f.view_menu().show_left_scale_action()->isEnabled());
  EXPECT_TRUE(f.view_menu().show_right_scale_action()->isEnabled());
  EXPECT_TRUE(f.view_menu().grouping_colours_action()->isEnabled());
  EXPECT_EQ(window_->canvas().class_colours.width(), 504);
}

TEST_F(MainWindowTest, UnusablePicturesAndLoudnessFilesCountAsMissing) {
  // Four usable numbers followed by a word: the file as a whole is rejected, not just the line
  // that cannot be read.
  write_text(current_.file("loudness.dat"), "1\n2\n3\n4\nabc\n");
  // One pixel narrower than the 144 by 132 picture that is accepted elsewhere, so the size has to
  // match exactly.
  ASSERT_TRUE(write_bmp_file(current_.file("Sonarofont.bmp"), Bitmap24(143, 132)));
  std::vector<std::uint8_t> eight_bit = encode_bmp(Bitmap24(504, 22));
  // Byte 28 of a BMP file is the low byte of the bits-per-pixel field. Setting it to 8 makes a
  // picture of the right size claim a format other than 24 bits.
  eight_bit[28] = 8;
  write_text(current_.file("Sonarocolor.bmp"), std::string(eight_bit.begin(), eight_bit.end()));
  write_settings("[View]\nLoudness=1\nGroupingColor=1\n");
  MainWindow& f = start();
  EXPECT_FALSE(f.view_menu().loudness_action()->isEnabled()) << "even though the settings tick it";
  EXPECT_FALSE(f.view_menu().show_left_scale_action()->isEnabled());
  EXPECT_FALSE(f.view_menu().grouping_colours_action()->isEnabled());
  EXPECT_TRUE(window_->canvas().glyphs.empty());
  EXPECT_EQ(window_->canvas().level_colours.colour(0, 511), (Rgb{215, 49, 0})) << "standard colours";
}

TEST_F(MainWindowTest, DataFilesAreFoundBesideTheProgram) {
  write_data_files();
  for (const char* name : {"loudness.dat", "Sonarofont.bmp", "Sonarocolor.bmp"}) {
    // The files are moved, not copied, so that the current folder holds none and the lookup has to
    // go on to the program folder. A rename works only while both scratch folders are on the same
    // file system.
    fs::rename(current_.file(name), program_.file(name));
  }
  MainWindow& f = start();
  EXPECT_TRUE(f.view_menu().loudness_action()->isEnabled());
  EXPECT_TRUE(f.view_menu().show_left_scale_action()->isEnabled());
  EXPECT_TRUE(f.view_menu().grouping_colours_action()->isEnabled());
}

TEST_F(MainWindowTest, StartsFromTheSettingsFile) {
  write_data_files();
  // Nearly all values differ from the defaults, so a key that was not read shows up as a failed
  // check. The width of 1001 is deliberately not a multiple of 4.
  write_settings(
      "[Dir]\nDefaultDir=/music/takes\n"
      "[View]\nLoudness=0\nGroupingColor=2\nLeftNote=0\nRightNote=1\nHelpFreq=1\nHelpNote=0\n"
      "[Player]\nForward=1500\nBack1=-10000\nBack2=-500\n"
      "[Graphics]\nScrollSpeed=4\nSensitivity=70\nColor=30\n"
      "[MIDI]\nDelay=3\nProgram=5\nVolume=100\n"
      "[Window]\nLineWidth=6\nWidth=1001\nLeft=20\nTop=30\nMaximized=1\n");
  MainWindow& f = start();
  EXPECT_FALSE(f.view_menu().loudness_action()->isChecked());
  EXPECT_TRUE(f.view_menu().grouping_colours_action()->isChecked()) << "a boolean stored as 2 is true";
  EXPECT_EQ(window_->canvas().level_colours.colour(0, 511), (Rgb{254, 0, 0})) << "grouping colours built from the picture";
  EXPECT_FALSE(f.view_menu().show_left_scale_action()->isChecked());
  EXPECT_TRUE(f.view_menu().show_right_scale_action()->isChecked());
  EXPECT_TRUE(f.view_menu().show_frequency_action()->isChecked());
  // The label shows whole seconds, so 1500 ms reads "+1 s", while the step itself keeps the full
  // 1500 ms.
  EXPECT_EQ(f.transport_bar().forward_button()->text(), "+1 s");
  EXPECT_EQ(f.transport().model().step_ms(TransportStep::Forward), 1500);
  EXPECT_EQ(f.transport_bar().back_button()->text(), "-10 s");
  EXPECT_EQ(session.view.frame_pixels, 4);
  // The speed is 50 frames per second times the pixels per frame: 4 * 50 = 200.
  EXPECT_EQ(f.transport_bar().scroll_speed_button()->text(), "200 pixel/s");
  EXPECT_EQ(f.transport_bar().sensitivity_slider()->value(), 70);
  EXPECT_EQ(f.transport_bar().colour_slider()->value(), 30);
  EXPECT_EQ(session.midi.delay_frames, 3);
  EXPECT_EQ(session.midi.program[0], 5);
  EXPECT_EQ(session.midi.velocity[0], 100);
  EXPECT_EQ(session.view.row_height_px, 6);
  EXPECT_TRUE(f.view_menu().row_height_action(6)->isChecked());
  EXPECT_EQ(window_->canvas().graph.height(), 74 * 6 + 29);
  EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
  // The stored 1001 is rounded down to a multiple of 4. While the window is maximised, its own
  // size is found in normalGeometry().
  EXPECT_EQ(f.normalGeometry().width() + 8, 1000);
  EXPECT_EQ(f.pos(), QPoint(20, 30));
  // Cancelling is enough here: the request is recorded with its folder and filter, and no
  // recording has to exist.
  dialogs_.open_answers.push_back(std::nullopt);
  f.open_action()->trigger();
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  EXPECT_EQ(dialogs_.open_requests[0].initial_folder, "/music/takes");
  EXPECT_EQ(dialogs_.open_requests[0].filter, RecordingFilter);
}

TEST_F(MainWindowTest, OutOfRangeSettingsAreBroughtIntoRange) {
  // Row heights are limited to 4 to 12, so 99 becomes 12 even though this screen's menu stops at
  // 11, and text that is no number gives the default 10. Scroll speeds are 1, 2 or 4 pixels per
  // frame: 3 falls to 2, 17 to 4, and 0 or plain text to 1.
  const struct {
    const char* row_height_px;
    const char* scroll_speed;
    int width, frame_pixels;
  } cases[] = {{"99", "3", 12, 2}, {"1", "0", 4, 1}, {"abc", "17", 10, 4}, {"-7", "x", 4, 1}};
  for (const auto& c : cases) {
    write_settings(std::string("[Graphics]\nScrollSpeed=") + c.scroll_speed + "\nSensitivity=500\n[Window]\nLineWidth=" +
                   c.row_height_px + "\nWidth=-40\n");
    MainWindow& f = start(1024);
    EXPECT_EQ(session.view.row_height_px, c.width) << c.row_height_px;
    EXPECT_EQ(session.view.frame_pixels, c.frame_pixels) << c.scroll_speed;
    EXPECT_EQ(f.transport_bar().sensitivity_slider()->value(), 100);
    EXPECT_EQ(f.width(), f.minimumWidth()) << "as narrow as the control strip allows";
  }
}

// A window stored 8184 pixels wide opened far wider than a 1600-pixel screen, and one stored
// right of the screen opened out of sight; both are fitted to the screen's free area.
TEST_F(MainWindowTest, AStoredWindowIsFittedToTheScreen) {
  write_settings("[Window]\nWidth=8184\nLeft=3000\nTop=2000\n");
  MainWindow& f = start(1024);  // the fixture's screen: 1600 x 1024
  EXPECT_EQ(f.width() + 8, 1600);
  // The stored left edge of 3000 becomes 0, since a window as wide as the screen has no room to
  // shift. The top edge stops 200 pixels above the bottom of the screen, at 824 instead of 2000.
  EXPECT_EQ(f.pos(), QPoint(0, 1024 - 200));
}

TEST_F(MainWindowTest, SettingsRoundTrip) {
  write_data_files();
  MainWindow& f = start(1200);
  const std::string song = tone();
  open_with_dialog(song);
  // Each option is moved away from its starting state, so the second window can show these values
  // only by reading them from the file.
  f.view_menu().show_frequency_action()->trigger();
  f.view_menu().show_right_scale_action()->trigger();
  f.view_menu().grouping_colours_action()->trigger();
  f.view_menu().loudness_action()->trigger();
  f.view_menu().row_height_action(5)->trigger();
  f.transport_bar().scroll_speed_button()->click();
  f.transport_bar().sensitivity_slider()->setValue(12);
  f.transport_bar().colour_slider()->setValue(77);
  // The stored width is the outer one, so 892 pixels here come back as 900. The height is passed
  // unchanged because it follows from the row height.
  f.resize(900 - 8, f.height());
  f.move(33, 44);
  f.save_settings_action()->trigger();
  EXPECT_NE(settings_text().find("DefaultDir=" + recordings_.path().string() + "\n"), std::string::npos)
      << settings_text();
  EXPECT_NE(settings_text().find("Maximized=0"), std::string::npos);

  MainWindow& g = start(1200);
  EXPECT_TRUE(g.view_menu().show_frequency_action()->isChecked());
  EXPECT_TRUE(g.view_menu().show_right_scale_action()->isChecked());
  EXPECT_TRUE(g.view_menu().grouping_colours_action()->isChecked());
  EXPECT_FALSE(g.view_menu().loudness_action()->isChecked());
  EXPECT_EQ(session.view.row_height_px, 5);
  EXPECT_EQ(session.view.frame_pixels, 2);
  EXPECT_EQ(g.transport_bar().sensitivity_slider()->value(), 12);
  EXPECT_EQ(g.transport_bar().colour_slider()->value(), 77);
  EXPECT_EQ(g.width() + 8, 900);
  EXPECT_EQ(g.pos(), QPoint(33, 44));
  EXPECT_FALSE(g.windowState() & Qt::WindowMaximized);
  dialogs_.open_answers.push_back(std::nullopt);
  g.open_action()->trigger();
  // The first window's request is still in the list, since both windows share the dialogs; the
  // last entry belongs to the second window.
  EXPECT_EQ(dialogs_.open_requests.back().initial_folder, recordings_.path().string());
}

TEST_F(MainWindowTest, SavingWithoutOpeningAFileKeepsTheStoredFolder) {
  write_settings("[Dir]\nDefaultDir=/music/takes\n");
  MainWindow& f = start();
  f.save_settings_action()->trigger();
  // The second save starts from a file this window has written itself, and the folder has to
  // survive that as well.
  f.save_settings_action()->trigger();
  EXPECT_NE(settings_text().find("DefaultDir=/music/takes\n"), std::string::npos) << settings_text();
}

// The settings file is read once, at start: what another program writes into it later is not
// read back, and each of the window's writes (the recent files at an opening, "設定を保存") keeps
// what the others wrote.
TEST_F(MainWindowTest, TheSettingsFileIsReadOnceAndEveryWriteKeepsTheOthers) {
  write_settings("; kept as it is\n[Player]\nForward=1500\n[MidiExport]\nTimeBase=960\n");
  MainWindow& f = start();
  // This replaces the entire file, so the comment line, Forward and TimeBase=960 are gone from
  // disk. When they reappear after the opening, they can only come from the text the window read
  // at its start.
  write_settings("[MidiExport]\nTimeBase=120\n");  // another program's edit after the start

  const std::string song = tone();
  f.open_file(song);
  std::string text = settings_text();
  EXPECT_NE(text.find("; kept as it is\n"), std::string::npos) << text;
  EXPECT_NE(text.find("TimeBase=960\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("TimeBase=120"), std::string::npos) << text;
  // The recent-file entry holds the normalised path, so the expected text is normalised in the
  // same way.
  EXPECT_NE(text.find("File1=" + fs::path(song).lexically_normal().string() + "\n"), std::string::npos) << text;

  f.save_settings_action()->trigger();
  text = settings_text();
  EXPECT_NE(text.find("Forward=1500\n"), std::string::npos) << text;
  EXPECT_NE(text.find("TimeBase=960\n"), std::string::npos) << text;
  EXPECT_NE(text.find("File1=" + fs::path(song).lexically_normal().string() + "\n"), std::string::npos) << text;
}

TEST_F(MainWindowTest, SavingWhileMaximisedStoresTheNormalPlace) {
  write_settings("[Window]\nWidth=900\nLeft=40\nTop=50\nMaximized=1\n");
  MainWindow& f = start();
  f.show();
  // The maximised state is checked on a shown window, after its pending events have been handled.
  QApplication::processEvents();
  ASSERT_TRUE(f.isMaximized());
  f.save_settings_action()->trigger();
  const std::string text = settings_text();
  EXPECT_NE(text.find("Maximized=1\n"), std::string::npos) << text;
  // The width and position have to be those from before maximising; otherwise the next start would
  // have no normal size to return to.
  EXPECT_NE(text.find("Width=900\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Left=40\nTop=50\n"), std::string::npos) << text;
}

TEST_F(MainWindowTest, OpensARecordingAndTakesItsCacheTheNextTime) {
  MainWindow& f = start();
  f.show();
  QApplication::processEvents();
  PaintRecorder progress;
  // The filter sits on the time label because the analysis reports its progress there. The window
  // has to be visible, since a hidden label gets no paint events.
  f.transport_bar().time_label()->installEventFilter(&progress);
  const std::string song = tone("song.wav", 30);

  open_with_dialog(song);
  EXPECT_EQ(shown_title(f), "SonaroD - song.wav");
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  // 30 * 882 samples give exactly 30 frames.
  EXPECT_EQ(session.recording.frame_count, 30);
  EXPECT_TRUE(transport_enabled(f));
  EXPECT_EQ(f.transport_bar().time_label()->text(), "0.0 s");
  EXPECT_EQ(f.transport().file_name(), song);
  EXPECT_EQ(session.recording.drawing_path, recordings_.file("song.sdw"));
  EXPECT_EQ(session.recording.cache_path, recordings_.file("song.sac"));
  EXPECT_TRUE(fs::exists(recordings_.file("song.sac")));
  // Levels are relative to the loudest note, which stands at 0. Frame 15 is in the middle of the
  // recording, away from its start and end.
  EXPECT_EQ(session.recording.levels[15][36], 0.0f) << "A4 is the loudest note";
  // At one pixel per frame, frame 15 is at x = 15. Rows run downwards from column 75, so column 36
  // is row 75 - 36 = 39.
  EXPECT_NE(window_->canvas().graph.pixel(15, 39 * session.view.row_height_px), Rgb{}) << "the graph shows it";
  // The progress texts were painted while the analysis ran, each in turn (the window keeps painting
  // during the analysis, so a text may be painted more than once).
  const std::vector<std::string> expected{"0 %", "10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %", "90 %"};
  std::vector<std::string> shown;
  for (const std::string& t : progress.texts) {
    // Texts without a percent sign are times and are skipped, and equal neighbours are merged. A
    // percentage that came back later would still be added and would break the comparison.
    if (t.find('%') != std::string::npos && (shown.empty() || shown.back() != t)) shown.push_back(t);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(dialogs_.messages.empty());

  // From here on a percent sign would mean that the recording was analysed again, although
  // song.sac already exists.
  progress.texts.clear();
  open_with_dialog(song);
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(shown_title(f), "SonaroD - song.wav");
  for (const std::string& t : progress.texts) EXPECT_EQ(t.find('%'), std::string::npos) << t;
}

TEST_F(MainWindowTest, CancellingTheDialogKeepsTheOpenFile) {
  MainWindow& f = start();
  open_with_dialog(tone());
  // A marker no analysis has produced. If the cancelled dialog caused a reload, the real level
  // would overwrite it.
  session.recording.levels[3][40] = -7.0f;
  open_with_dialog(std::nullopt);
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(shown_title(f), "SonaroD - song.wav");
  EXPECT_EQ(session.recording.levels[3][40], -7.0f);
  EXPECT_TRUE(transport_enabled(f));
}

// A file that cannot be opened leaves the recording that was open as it was: its caption, its
// controls and its levels (it once left the window empty with its buttons disabled).
TEST_F(MainWindowTest, ARefusedOrVanishedFileLeavesTheOpenOneAsItWas) {
  // Text under a recording's name (a 48 kHz WAV file is no longer refused: it is decoded).
  const std::string refused = recordings_.file("notes.wav");
  write_text(refused, "milk, eggs\n");
  for (const std::string& path : {refused, recordings_.file("vanished.wav")}) {
    MainWindow& f = start();
    open_with_dialog(tone());
    // The real level at this place is 0, so -7 survives only if the refused file left the levels
    // alone.
    session.recording.levels[15][36] = -7.0f;
    const int frames = session.recording.frame_count;
    // The dialogs are shared by both passes of the loop, so the message from the first pass must
    // not count in the second.
    dialogs_.messages.clear();
    open_with_dialog(path);
    EXPECT_EQ(dialogs_.messages.size(), 1u) << path << ": the reader's message";
    EXPECT_NE(dialogs_.messages.at(0), CacheNotSaved);
    EXPECT_EQ(session.playback, PlaybackState::Ready);
    EXPECT_EQ(shown_title(f), "SonaroD - song.wav");
    EXPECT_TRUE(transport_enabled(f));
    EXPECT_EQ(session.recording.levels[15][36], -7.0f);
    EXPECT_EQ(session.recording.frame_count, frames);
  }
}

TEST_F(MainWindowTest, ACacheThatCannotBeWrittenAbandonsTheOpen) {
  MainWindow& f = start();
  const std::string song = tone();
  // Seen through /proc/self/fd, the recording lies in a folder where no file can be created, and
  // the program's folder refuses too.
  const int descriptor = ::open(song.c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  sonarod::platform::set_program_folder("/proc/self/fd");
  open_with_dialog("/proc/self/fd/" + std::to_string(descriptor));
  ::close(descriptor);
  ASSERT_EQ(dialogs_.messages, std::vector<std::string>{CacheNotSaved});
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_EQ(f.windowTitle(), "SonaroD");
  // With no recording open, the levels stand at -100, so nothing of the finished analysis remains
  // in the session.
  EXPECT_EQ(session.recording.levels[15][36], -100.0f);
  EXPECT_TRUE(transport_disabled(f));
}

TEST_F(MainWindowTest, LoudnessToggleReappliesTheCorrectionFromTheCache) {
  write_data_files();  // A4 (column 36) corrected by −6 dB
  MainWindow& f = start();
  open_with_dialog(tone());
  const float a4_on = session.recording.levels[15][36];
  const float bb4_on = session.recording.levels[15][37];
  f.view_menu().loudness_action()->trigger();
  EXPECT_FALSE(f.view_menu().loudness_action()->isChecked());
  EXPECT_EQ(session.recording.levels[15][36], 0.0f) << "uncorrected, A4 is the loudest note";
  // Only differences between two notes are compared, because levels are relative to the loudest
  // one. Say the uncorrected levels are 0 and -30, 30 apart. With the correction they are 24
  // apart, whether stored as -6 and -30 or as 0 and -24, and 30 - 24 = 6.
  EXPECT_NEAR((session.recording.levels[15][36] - session.recording.levels[15][37]) - (a4_on - bb4_on), 6.0f, 1e-3f);
  f.view_menu().loudness_action()->trigger();
  // The comparison is exact: switching the correction off and on again must not leave even a
  // rounding error behind.
  EXPECT_EQ(session.recording.levels[15][36], a4_on) << "the same levels as before the first toggle";
  EXPECT_EQ(session.recording.levels[15][37], bb4_on);
}

TEST_F(MainWindowTest, StartFileOpensAsTheMenuWould) {
  MainWindow& f = start();
  f.open_file(tone("start.wav"));
  EXPECT_EQ(shown_title(f), "SonaroD - start.wav");
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_TRUE(dialogs_.open_requests.empty());
}

TEST_F(MainWindowTest, LineWidthAndWindowWidthSetTheGeometry) {
  MainWindow& f = start(1200);
  f.show();
  QApplication::processEvents();
  f.view_menu().row_height_action(12)->trigger();
  EXPECT_EQ(session.view.row_height_px, 12);
  EXPECT_TRUE(f.view_menu().row_height_action(12)->isChecked());
  EXPECT_FALSE(f.view_menu().row_height_action(10)->isChecked());
  // 74 * 12 + 29 = 917. The play line covers only the note rows, 888 pixels.
  EXPECT_EQ(window_->canvas().graph.height(), 917);
  EXPECT_EQ(window_->canvas().play_line.height(), 74 * 12);
  EXPECT_EQ(f.graph_view().height(), 917 + ControlBandHeight);

  // Outer widths: narrower than the control strip allows, just above it (rounded down to a multiple
  // of 4), and wide. The position slider is always there.
  const int narrowest = f.minimumWidth() + 8;
  // The table below relies on both checks: rounding narrowest + 7 down gives narrowest + 4 only if
  // narrowest is a multiple of 4, and 590 is too narrow only if the limit lies above it.
  ASSERT_EQ(narrowest % 4, 0);
  ASSERT_GT(narrowest, 700);
  const struct {
    int dragged, width;
  } cases[] = {{590, narrowest}, {narrowest + 7, narrowest + 4}, {narrowest + 3, narrowest}, {1003, 1000}};
  for (const auto& c : cases) {
    // The extra 50 pixels of height are requested on purpose and must have no effect.
    f.resize(c.dragged - 8, f.height() + 50);
    EXPECT_EQ(f.width() + 8, c.width) << c.dragged;
    EXPECT_EQ(window_->canvas().graph.width(), c.width - 8) << c.dragged;
    EXPECT_EQ(f.graph_view().height(), 917 + ControlBandHeight) << "the height follows the row height";
    EXPECT_TRUE(f.transport_bar().position_slider()->isVisibleTo(&f)) << c.dragged;
  }
}

TEST_F(MainWindowTest, ViewCommandsRedrawTheGraph) {
  write_data_files();
  MainWindow& f = start(1024);
  for (int frame = 0; frame <= 150; ++frame) session.recording.levels[frame][75] = 0.0f;  // C8, shown even with no file open
  // Levels written straight into the session do not redraw anything, so the graph is drawn by hand
  // before its pixels are read. Column 75 is the top row, hence y = 0.
  f.graph_view().write_graph();
  EXPECT_EQ(window_->canvas().graph.pixel(0, 0), (Rgb{215, 49, 0}));
  f.view_menu().grouping_colours_action()->trigger();
  EXPECT_EQ(window_->canvas().graph.pixel(0, 0), (Rgb{254, 0, 0})) << "the picture's C colour";
  f.view_menu().grouping_colours_action()->trigger();
  // A middle level is needed for the slider check, because a level of 0 could keep the strongest
  // colour at either sensitivity.
  for (int frame = 0; frame <= 150; ++frame) session.recording.levels[frame][75] = -20.0f;
  f.graph_view().write_graph();
  const Rgb at_40 = window_->canvas().graph.pixel(0, 0);
  f.transport_bar().sensitivity_slider()->setValue(100);
  EXPECT_NE(window_->canvas().graph.pixel(0, 0), at_40) << "the sensitivity slider redraws";
  // The expected colour is worked out from the same mapping, with sensitivity 100 and the colour
  // slider still at 0.
  EXPECT_EQ(window_->canvas().graph.pixel(0, 0), window_->canvas().level_colours.colour(0, level_index(-20.0f, mapping_parameters(100, 0))));
  // Strips: the picture keeps the graph everywhere, so the strip shows the level colours.
  EXPECT_EQ(window_->canvas().graph.pixel(LeftStripX, 0), window_->canvas().graph.pixel(0, 0));
  f.transport_bar().scroll_speed_button()->click();
  EXPECT_EQ(session.view.frame_pixels, 2);
  EXPECT_EQ(f.transport_bar().scroll_speed_button()->text(), "100 pixel/s");
  EXPECT_EQ(window_->canvas().graph.pixel(301, 0), window_->canvas().graph.pixel(0, 0)) << "frame 150 now at x = 300 and 301";
  // Frames after 150 were given no level, so the first pixel of frame 151 stays black.
  EXPECT_EQ(window_->canvas().graph.pixel(302, 0), Rgb{});
  f.transport_bar().scroll_speed_button()->click();
  // The button goes round in a circle: from 2 pixels per frame to 4, then back to 1.
  f.transport_bar().scroll_speed_button()->click();
  EXPECT_EQ(f.transport_bar().scroll_speed_button()->text(), "50 pixel/s");
}

TEST_F(MainWindowTest, PointerReadOutNamesTheNoteRow) {
  MainWindow& f = start(1024);  // rows 10 pixels high
  f.show();
  QApplication::processEvents();
  f.view_menu().show_note_number_action()->trigger();
  // y = 399 is the last pixel of row 39, which catches a row that ends one pixel early. Row 39 is
  // column 36, and the note number is the column plus 33: 69, or 45h.
  PointerTip hint{QPoint(300, 39 * 10 + 9), {}, 0};
  f.graph_view().fill_pointer_tip(hint);
  EXPECT_EQ(hint.text, "A4\n69 (45h)");
  EXPECT_EQ(hint.reshow_timeout_ms, 600);

  // y = 740 is the first pixel below the 74 rows. No text and a time of 0 mean that there is no
  // tip to show.
  PointerTip below{QPoint(300, 74 * 10), {}, 0};
  f.graph_view().fill_pointer_tip(below);
  EXPECT_TRUE(below.text.isEmpty());
  EXPECT_EQ(below.reshow_timeout_ms, 0);

  // Through the tooltip event of the graph area.
  QWidget* area = &f.graph_view();
  // Row 0 is column 75, so the note number is 75 + 33 = 108, or 6Ch.
  QHelpEvent over(QEvent::ToolTip, QPoint(5, 5), area->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(area, &over);
  EXPECT_EQ(QToolTip::text(), "C8\n108 (6Ch)");
  EXPECT_TRUE(f.graph_view().tip_timer().isActive());
  EXPECT_EQ(f.graph_view().tip_timer().interval(), 600);
  QHelpEvent under(QEvent::ToolTip, QPoint(5, 74 * 10 + 3), area->mapToGlobal(QPoint(5, 74 * 10 + 3)));
  QApplication::sendEvent(area, &under);
  // Leaving the note rows also has to stop the timer, or it would go on running for a note no
  // longer under the pointer.
  EXPECT_FALSE(f.graph_view().tip_timer().isActive());
}

// F1 shows the guide while the drawing tool is hidden; shown, the tool takes F1 for its pen, as
// always. Without the guide file the window says so instead of doing nothing.
TEST_F(MainWindowTest, F1ShowsTheGuideUnlessTheDrawingToolTakesIt) {
  MainWindow& f = start();
  QTest::keyClick(&f, Qt::Key_F1);
  ASSERT_NE(f.guide_window(), nullptr);
  EXPECT_TRUE(f.guide_window()->isVisible());
  EXPECT_TRUE(f.guide_window()->browser()->toPlainText().contains("SonaroD-guide-ja.html"))
      << "the missing file is named";
  // Closing only hides the guide: the same window is asked for its visibility again below.
  f.guide_window()->close();

  f.drawing_menu().show_tool_action()->trigger();
  // The key goes to the main window, not to the tool, so the main window has to pass it on.
  QTest::keyClick(&f, Qt::Key_F1);
  EXPECT_FALSE(f.guide_window()->isVisible());
  EXPECT_TRUE(f.drawing_tool()->pen_draw_button()->isChecked());
}

// The support page is the user guide, shown in the program's own window (no web browser needed);
// its links to web pages go to the desktop's browser.
TEST_F(MainWindowTest, HelpCommandsAndClosing) {
  write_text(current_.file("SonaroD-guide-ja.html"),
             "<html><body><h1>ガイド</h1><a href=\"https://example.org/\">web</a></body></html>");
  // Stands for a temporary file from an earlier run, which must be gone after the exit command.
  write_text(program_.file("SonaroD.tmp"), "left over");
  MainWindow& f = start();
  f.about_action()->trigger();
  ASSERT_EQ(dialogs_.informations.size(), 1u);
  EXPECT_NE(dialogs_.informations[0].find("SonaroD"), std::string::npos);
  EXPECT_NE(dialogs_.informations[0].find("Ver.1.00"), std::string::npos);
  f.support_page_action()->trigger();
  ASSERT_NE(f.guide_window(), nullptr);
  EXPECT_TRUE(f.guide_window()->isVisible());
  QTextBrowser& browser = *f.guide_window()->browser();
  EXPECT_EQ(browser.source(),
            QUrl::fromLocalFile(QString::fromStdString(current_.file("SonaroD-guide-ja.html"))));
  EXPECT_TRUE(browser.toPlainText().contains("ガイド")) << browser.toPlainText().toStdString();
  // Emitting the signal takes the place of a mouse click on the link, and the address has to
  // arrive at the open_url function given in start().
  emit browser.anchorClicked(QUrl("https://example.org/"));
  ASSERT_EQ(urls_.size(), 1u);
  EXPECT_EQ(urls_[0], QUrl("https://example.org/"));
  f.guide_window()->close();

  open_with_dialog(tone());
  // Opening keeps the list of recent files in the settings file; nothing else is written.
  const std::string before_closing = settings_text();
  // The exit command closes the recording, but the window object belongs to the fixture and can
  // still be used until TearDown.
  f.exit_action()->trigger();
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_FALSE(fs::exists(program_.file("SonaroD.tmp")));
  EXPECT_EQ(settings_text(), before_closing) << "closing does not save the settings";
  EXPECT_EQ(settings_text().find("[Window]"), std::string::npos) << settings_text();
}

}  // namespace
}  // namespace sonarod::viewer
