// The window opens every kind of recording: from the open dialog (whose first choice lists them
// all), by dropping a file on it, and from the File menu's list of recent files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/encoded_recordings.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/recent_files_menu.h"
#include "viewer/ui/transport_bar.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

// Each test drives a real window over real encoded files, with scripted answers in place of
// dialogs and a manual clock. Settings and recordings live in two separate scratch folders. The
// settings folder lasts for the whole test, which lets a second start() find what the first window
// saved.
class OpenAnyRecording : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_program_folder(program_.path()); }
  // The window goes first, while the program folder it was built with is still set.
  void TearDown() override {
    window_.reset();
    platform::set_program_folder({});
  }

  // Destroys the old window before building the next, since both use the same session; assigning
  // alone would build the new one first. A reference from an earlier call dangles afterwards.
  MainWindow& start() {
    window_.reset();
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 1024;
    environment.clock = &clock_;
    environment.audio_outputs = platform::AudioOutputFactory{};
    // Yields no output for any name, so the tests need no MIDI device.
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<platform::MidiOut>(); };
    window_ = std::make_unique<MainWindow>(session, environment);
    return *window_;
  }

  // One second of a tone in `name` (its extension chooses the format).
  std::string recording(const std::string& name, const std::string& output) {
    const std::string path = recordings_.file(name);
    // A failed encoding is reported here, but the path is still returned and the test goes on.
    EXPECT_TRUE(test_support::encode_recording(path, "sine=frequency=441:sample_rate=48000", 1.0, 2, output));
    return path;
  }

  // Sends a drag carrying `urls` into the window, then drops it; true when the drag was accepted.
  bool drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre = window_->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    // A refused drag never gets a drop, just as on a real desktop.
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &dropped);
    // Without this the caller's checks would run before the file is opened. The result tells only
    // that the drop was accepted: a file that then fails to open still gives true.
    QApplication::processEvents();  // the opening follows the drop
    return dropped.isAccepted();
  }

  // The reference below binds to this object, so the pointer has to be declared first. The window
  // comes last because it uses the session, the dialogs and the clock.
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  platform::ScriptedDialogs dialogs_;
  platform::ManualClock clock_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(OpenAnyRecording, TheOpenDialogOffersEveryKindFirst) {
  MainWindow& window = start();
  const std::string song = recording("song.flac", "-c:a flac -sample_fmt s32");
  // The answer must be queued before the action runs, because the dialog is answered from this
  // list during trigger().
  dialogs_.open_answers.push_back(song);
  window.open_action()->trigger();
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  const std::string filter = dialogs_.open_requests[0].filter;
  for (const char* kind : {"*.wav", "*.mp3", "*.flac", "*.ogg", "*.opus", "*.m4a", "*.mp4"}) {
    // Looks only at the text before the first bar, the label of the first choice, so a kind
    // offered further down does not count.
    EXPECT_NE(filter.substr(0, filter.find('|')).find(kind), std::string::npos) << kind;
  }
  EXPECT_NE(filter.find("|その他 (*.*)|*.*"), std::string::npos);
  // "[*]" is Qt's placeholder for the modified mark and stays in the title text, so it is removed
  // before comparing.
  EXPECT_EQ(window.windowTitle().remove("[*]").toStdString(), "SonaroD - song.flac");
  // One second gives 50 frames, 20 ms each.
  EXPECT_EQ(session.recording.frame_count, 50);
  // Both companion names are added after the full file name, so song.flac and song.mp3 in one
  // folder do not share them.
  EXPECT_EQ(session.recording.cache_path, recordings_.file("song.flac.sac"));
  EXPECT_EQ(session.recording.drawing_path, recordings_.file("song.flac.sdw"));
}

TEST_F(OpenAnyRecording, ADroppedRecordingOpensAndPlays) {
  MainWindow& window = start();
  const std::string song = recording("song.mp3", "-c:a libmp3lame -b:a 128k");
  EXPECT_FALSE(drop({QUrl("https://example.org/song.mp3")})) << "not a local file";
  EXPECT_FALSE(
      drop({QUrl::fromLocalFile(QString::fromStdString(song)), QUrl::fromLocalFile("/tmp/other.mp3")}))
      << "one file at a time";
  // Neither refused drag may have touched the session.
  EXPECT_EQ(session.playback, PlaybackState::NoFile);

  ASSERT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(song))}));
  EXPECT_EQ(window.windowTitle().remove("[*]").toStdString(), "SonaroD - song.mp3");
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(session.recording.frame_count, 50);
  EXPECT_TRUE(fs::exists(recordings_.file("song.mp3.sac")));

  window.transport_bar().play_button()->click();
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_TRUE(window.player().is_open());
  // Lossy encoders work in whole blocks and may pad the ends, so the length is compared within 60
  // ms.
  EXPECT_NEAR(window.player().length_ms(), 1000, 60);
}

TEST_F(OpenAnyRecording, ABadRecordingLeavesTheNoFileStateWithOneMessage) {
  MainWindow& window = start();
  const std::string text = recordings_.file("notes.m4a");
  // The extension is one the window accepts, so the content has to cause the failure. The
  // temporary stream closes at the end of this statement, which puts the text on disk before the
  // drop.
  std::ofstream(text) << "not a recording\n";
  ASSERT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(text))}));
  // Comparing the whole list also proves that the message appears just once.
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"サポート外のファイルです: notes.m4a"});
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_EQ(window.windowTitle().remove("[*]").toStdString(), "SonaroD");
  EXPECT_FALSE(fs::exists(recordings_.file("notes.m4a.sac")));
  EXPECT_TRUE(window.recent_files().paths().empty()) << "a file that did not open is not listed";
}

// With a FLAC file open, drawn on and playing, a broken "MP3" gets its message and nothing else: the
// FLAC file stays open with its drawing, its caption, its controls and its place (paused there).
TEST_F(OpenAnyRecording, ABadRecordingLeavesTheOpenOneAsItWas) {
  MainWindow& window = start();
  const std::string good = recording("song.flac", "-c:a flac");
  window.open_file(good);
  ASSERT_EQ(session.playback, PlaybackState::Ready);
  // A mark in the drawing shows whether the failed opening cleared or reloaded it.
  session.drawing[20][40] = 3;
  window.transport_bar().play_button()->click();
  ASSERT_EQ(session.playback, PlaybackState::Playing);
  const std::string title = window.windowTitle().toStdString();

  const std::string broken = recordings_.file("broken.mp3");
  std::ofstream(broken) << "ID3 but nothing more\n";
  ASSERT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(broken))}));
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"サポート外のファイルです: broken.mp3"});
  // Playing becomes Paused, not Ready or NoFile: the failed opening interrupts the sound but keeps
  // the file.
  EXPECT_EQ(session.playback, PlaybackState::Paused) << "kept where it was heard";
  EXPECT_EQ(window.windowTitle().toStdString(), title);
  EXPECT_EQ(session.recording.frame_count, 50);
  EXPECT_EQ(session.recording.drawing_path, recordings_.file("song.flac.sdw"));
  EXPECT_EQ(session.drawing[20][40], 3);
  EXPECT_TRUE(window.transport_bar().play_button()->isEnabled());
  EXPECT_EQ(window.recent_files().paths(), std::vector<std::string>{good});

  // Clicked while paused, the pause button starts playback again.
  window.transport_bar().pause_button()->click();  // resumes the FLAC file
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_TRUE(window.player().is_open());
}

TEST_F(OpenAnyRecording, TheRecentFilesListTheNewestFirstAndForgetThoseThatAreGone) {
  MainWindow& window = start();
  const std::string a = recording("a.ogg", "-c:a libvorbis");
  const std::string b = recording("b.m4a", "-c:a aac");
  const std::string c = recordings_.file("c.wav");
  test_support::write_wav(c, test_support::sine(440.0, 8000, 20 * 882));
  // The fourth opening repeats the first. The list grows to c, b, a, and then a moves to the front
  // instead of being listed twice, giving a, c, b.
  for (const std::string& path : {a, b, c, a}) {
    dialogs_.open_answers.push_back(path);
    window.open_action()->trigger();
  }
  EXPECT_EQ(window.recent_files().paths(), (std::vector<std::string>{a, c, b}));

  // Kept in the settings file: a new window lists them; one deleted since is dropped.
  fs::remove(c);
  // The first window is destroyed here, so `window` must not be used below.
  MainWindow& again = start();
  RecentFilesMenu& recent = again.recent_files();
  EXPECT_EQ(recent.paths(), (std::vector<std::string>{a, b}));
  const QList<QAction*> entries = recent.menu()->actions();
  ASSERT_EQ(entries.size(), 2);
  // The ampersand makes the digit the entry's shortcut key in the menu.
  EXPECT_EQ(entries[0]->text().toStdString(), "&1 " + a);
  // The second entry is b; opening it from the menu moves it to the front as well.
  entries[1]->trigger();
  EXPECT_EQ(again.windowTitle().remove("[*]").toStdString(), "SonaroD - b.m4a");
  EXPECT_EQ(again.recent_files().paths(), (std::vector<std::string>{b, a}));
  std::stringstream settings;
  settings << std::ifstream(program_.file("SonaroD.ini")).rdbuf();
  // The file is read while the window is still open, so the list must be saved on opening and not
  // only on closing. Three files were listed before, so File3 has to be written empty, or its old
  // entry would remain.
  EXPECT_NE(settings.str().find("[Recent]\nFile1=" + b + "\nFile2=" + a + "\nFile3=\n"), std::string::npos)
      << settings.str();
}

}  // namespace
}  // namespace sonarod::viewer
