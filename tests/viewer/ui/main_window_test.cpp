#include "viewer/ui/main_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <fcntl.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/program_folder.h"
#include "platform/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/session/session.h"
#include "viewer/render/bmp_file.h"
#include "viewer/render/color_scale.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

constexpr const char* CacheNotSaved = "データファイルが保存できません. 中止します.";

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Records the text of a label each time it is painted.
class PaintRecorder : public QObject {
 public:
  std::vector<std::string> texts;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) texts.push_back(static_cast<QLabel*>(watched)->text().toStdString());
    return false;
  }
};

class MainWindow : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  void SetUp() override {
    previous_folder_ = fs::current_path();
    fs::current_path(current_.path());  // where the start-up data files are looked up first
    sonarod::platform::set_program_folder(program_.path());
  }
  void TearDown() override {
    form_.reset();
    fs::current_path(previous_folder_);
    sonarod::platform::set_program_folder({});
  }

  TForm1& start(int screen_height = 1024) {
    form_.reset();
    TForm1Environment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = screen_height;
    environment.open_url = [this](const QUrl& url) { urls_.push_back(url); };
    // Silent, on a clock that stands still, and without MIDI (playback has its own tests).
    environment.clock = &clock_;
    environment.audio_outputs = sonarod::platform::AudioOutputFactory{};
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<sonarod::platform::MidiOut>(); };
    form_ = std::make_unique<TForm1>(session, environment);
    return *form_;
  }

  void write_settings(const std::string& text) { write_text(program_.file("SonaroD.ini"), text); }
  std::string settings_text() { return read_text(program_.file("SonaroD.ini")); }

  // A recording of `frames` frames holding A4 (column 36).
  std::string tone(const std::string& name = "song.wav", int frames = 60) {
    const std::string path = recordings_.file(name);
    test_support::write_wav(path, test_support::sine(440.0, 8000, frames * 882));
    return path;
  }

  void write_data_files() {
    std::string loudness;
    for (int c = 2; c <= 75; ++c) loudness += (c == 36 ? "-6.0\n" : "0\n");
    write_text(current_.file("loudness.dat"), loudness);
    Bitmap24 font(144, 132);
    font.fill(grey(255));
    ASSERT_TRUE(write_bmp_file(current_.file("Sonarofont.bmp"), font));
    Bitmap24 colours(504, 22);
    colours.set_pixel(0, 0, {255, 0, 0});
    ASSERT_TRUE(write_bmp_file(current_.file("Sonarocolor.bmp"), colours));
  }

  void open_with_dialog(const std::optional<std::string>& answer) {
    dialogs_.open_answers.push_back(answer);
    form_->Open1->trigger();
  }

  test_support::ScratchFolder current_;
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  sonarod::platform::ScriptedDialogs dialogs_;
  sonarod::platform::ManualClock clock_;
  std::vector<QUrl> urls_;
  std::unique_ptr<TForm1> form_;
  fs::path previous_folder_;
};

bool transport_enabled(const TForm1& f) {
  return f.PlayButton->isEnabled() && f.Stopbutton->isEnabled() && f.PauseButton->isEnabled() &&
         f.ForwardButton->isEnabled() && f.BackButton1->isEnabled() && f.BackButton2->isEnabled() &&
         f.TrackBar3->isEnabled();
}
bool transport_disabled(const TForm1& f) {
  return !f.PlayButton->isEnabled() && !f.Stopbutton->isEnabled() && !f.PauseButton->isEnabled() &&
         !f.ForwardButton->isEnabled() && !f.BackButton1->isEnabled() && !f.BackButton2->isEnabled() &&
         !f.TrackBar3->isEnabled();
}

TEST_F(MainWindow, StartsWithTheDefaultsWithoutASettingsFile) {
  TForm1& f = start(1024);
  EXPECT_EQ(f.windowTitle(), "SonaroD");
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_TRUE(transport_disabled(f));
  EXPECT_EQ(f.StaticText1->text(), "0.0 s");
  EXPECT_EQ(session.view.row_height_px, 10);
  for (int n = 4; n <= 12; ++n) EXPECT_EQ(f.LineWItem[n]->isEnabled(), n <= 11) << n;
  EXPECT_TRUE(f.LineWItem[10]->isChecked());
  EXPECT_EQ(session.view.frame_pixels, 1);
  EXPECT_EQ(f.ScrollButton->text(), "50 pixel/s");
  EXPECT_EQ(f.TrackBar1->value(), 40);
  EXPECT_EQ(f.TrackBar2->value(), 0);
  EXPECT_EQ(f.TrackBar1->Tag, 0);
  EXPECT_EQ(f.ForwardButton->text(), "+5 s");
  EXPECT_EQ(f.BackButton1->text(), "-5 s");
  EXPECT_EQ(f.BackButton2->text(), "-0.5 s");
  EXPECT_EQ(session.midi.velocity[0], 127);
  EXPECT_EQ(session.midi.program[0], 0);
  EXPECT_EQ(session.midi.delay_frames, 0);
  // No data files: their items stay disabled; the left strip keeps its tick.
  EXPECT_FALSE(f.Loudness->isEnabled());
  EXPECT_FALSE(f.Groupingcolor->isEnabled());
  EXPECT_FALSE(f.ShowLeft->isEnabled());
  EXPECT_TRUE(f.ShowLeft->isChecked());
  EXPECT_FALSE(f.ShowRight->isChecked());
  EXPECT_FALSE(f.MidiSetMenu->isEnabled());
  // Top left, design width, height from the row height; an empty graph.
  EXPECT_EQ(f.pos(), QPoint(0, 0));
  EXPECT_EQ(f.width() + 8, 804);
  EXPECT_EQ(form_->canvas().graph.width(), 796);
  EXPECT_EQ(form_->canvas().graph.height(), 74 * 10 + 29);
  EXPECT_TRUE(dialogs_.open_requests.empty());
  f.show();
  QApplication::processEvents();
  EXPECT_EQ(f.graph_area()->height(), 74 * 10 + 29 + ControlBandHeight);
}

TEST_F(MainWindow, RowHeightsOfferedFollowTheScreen) {
  const struct {
    int screen, width, highest;
  } cases[] = {{768, 7, 8}, {1080, 11, 12}, {1200, 12, 12}};
  for (const auto& c : cases) {
    TForm1& f = start(c.screen);
    EXPECT_EQ(session.view.row_height_px, c.width) << c.screen;
    for (int n = 4; n <= 12; ++n) EXPECT_EQ(f.LineWItem[n]->isEnabled(), n <= c.highest) << c.screen << " " << n;
  }
}

TEST_F(MainWindow, DataFilesSwitchTheirFeaturesOn) {
  write_data_files();
  TForm1& f = start();
  EXPECT_TRUE(f.Loudness->isEnabled());
  EXPECT_TRUE(f.Loudness->isChecked());
  EXPECT_EQ(session.loudness[36], -6.0f);
  EXPECT_TRUE(f.ShowLeft->isEnabled());
  EXPECT_TRUE(f.ShowRight->isEnabled());
  EXPECT_TRUE(f.Groupingcolor->isEnabled());
  EXPECT_EQ(form_->canvas().class_colours.width(), 504);
}

TEST_F(MainWindow, UnusablePicturesAndLoudnessFilesCountAsMissing) {
  write_text(current_.file("loudness.dat"), "1\n2\n3\n4\nabc\n");
  ASSERT_TRUE(write_bmp_file(current_.file("Sonarofont.bmp"), Bitmap24(143, 132)));
  std::vector<std::uint8_t> eight_bit = encode_bmp(Bitmap24(504, 22));
  eight_bit[28] = 8;
  write_text(current_.file("Sonarocolor.bmp"), std::string(eight_bit.begin(), eight_bit.end()));
  write_settings("[View]\nLoudness=1\nGroupingColor=1\n");
  TForm1& f = start();
  EXPECT_FALSE(f.Loudness->isEnabled()) << "even though the settings tick it";
  EXPECT_FALSE(f.ShowLeft->isEnabled());
  EXPECT_FALSE(f.Groupingcolor->isEnabled());
  EXPECT_TRUE(form_->canvas().glyphs.empty());
  EXPECT_EQ(form_->canvas().level_colours.colour(0, 511), (Rgb{215, 49, 0})) << "standard colours";
}

TEST_F(MainWindow, DataFilesAreFoundBesideTheProgram) {
  write_data_files();
  for (const char* name : {"loudness.dat", "Sonarofont.bmp", "Sonarocolor.bmp"}) {
    fs::rename(current_.file(name), program_.file(name));
  }
  TForm1& f = start();
  EXPECT_TRUE(f.Loudness->isEnabled());
  EXPECT_TRUE(f.ShowLeft->isEnabled());
  EXPECT_TRUE(f.Groupingcolor->isEnabled());
}

TEST_F(MainWindow, StartsFromTheSettingsFile) {
  write_data_files();
  write_settings(
      "[Dir]\nDefaultDir=/music/takes\n"
      "[View]\nLoudness=0\nGroupingColor=2\nLeftNote=0\nRightNote=1\nHelpFreq=1\nHelpNote=0\n"
      "[Player]\nForward=1500\nBack1=-10000\nBack2=-500\n"
      "[Graphics]\nScrollSpeed=4\nSensitivity=70\nColor=30\n"
      "[MIDI]\nDelay=3\nProgram=5\nVolume=100\n"
      "[Window]\nLineWidth=6\nWidth=1001\nLeft=20\nTop=30\nMaximized=1\n");
  TForm1& f = start();
  EXPECT_FALSE(f.Loudness->isChecked());
  EXPECT_TRUE(f.Groupingcolor->isChecked()) << "a boolean stored as 2 is true";
  EXPECT_EQ(form_->canvas().level_colours.colour(0, 511), (Rgb{254, 0, 0})) << "grouping colours built from the picture";
  EXPECT_FALSE(f.ShowLeft->isChecked());
  EXPECT_TRUE(f.ShowRight->isChecked());
  EXPECT_TRUE(f.ShowFrq->isChecked());
  EXPECT_EQ(f.ForwardButton->text(), "+1 s");
  EXPECT_EQ(f.ForwardButton->Tag, 1500);
  EXPECT_EQ(f.BackButton1->text(), "-10 s");
  EXPECT_EQ(session.view.frame_pixels, 4);
  EXPECT_EQ(f.ScrollButton->text(), "200 pixel/s");
  EXPECT_EQ(f.TrackBar1->value(), 70);
  EXPECT_EQ(f.TrackBar2->value(), 30);
  EXPECT_EQ(session.midi.delay_frames, 3);
  EXPECT_EQ(session.midi.program[0], 5);
  EXPECT_EQ(session.midi.velocity[0], 100);
  EXPECT_EQ(session.view.row_height_px, 6);
  EXPECT_TRUE(f.LineWItem[6]->isChecked());
  EXPECT_EQ(form_->canvas().graph.height(), 74 * 6 + 29);
  EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(f.normalGeometry().width() + 8, 1000);
  EXPECT_EQ(f.pos(), QPoint(20, 30));
  dialogs_.open_answers.push_back(std::nullopt);
  f.Open1->trigger();
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  EXPECT_EQ(dialogs_.open_requests[0].initial_folder, "/music/takes");
  EXPECT_EQ(dialogs_.open_requests[0].filter, "wavファイル (*.wav)|*.wav|その他 (*.*)|*.*");
}

TEST_F(MainWindow, OutOfRangeSettingsAreBroughtIntoRange) {
  const struct {
    const char* line_width;
    const char* scroll_speed;
    int width, frame_pixels;
  } cases[] = {{"99", "3", 12, 2}, {"1", "0", 4, 1}, {"abc", "17", 10, 4}, {"-7", "x", 4, 1}};
  for (const auto& c : cases) {
    write_settings(std::string("[Graphics]\nScrollSpeed=") + c.scroll_speed + "\nSensitivity=500\n[Window]\nLineWidth=" +
                   c.line_width + "\nWidth=-40\n");
    TForm1& f = start(1024);
    EXPECT_EQ(session.view.row_height_px, c.width) << c.line_width;
    EXPECT_EQ(session.view.frame_pixels, c.frame_pixels) << c.scroll_speed;
    EXPECT_EQ(f.TrackBar1->value(), 100);
    EXPECT_EQ(f.width() + 8, 600);
  }
}

TEST_F(MainWindow, SettingsRoundTrip) {
  write_data_files();
  TForm1& f = start(1200);
  const std::string song = tone();
  open_with_dialog(song);
  f.ShowFrq->trigger();
  f.ShowRight->trigger();
  f.Groupingcolor->trigger();
  f.Loudness->trigger();
  f.LineWItem[5]->trigger();
  f.ScrollButton->click();
  f.TrackBar1->setValue(12);
  f.TrackBar2->setValue(77);
  f.resize(900 - 8, f.height());
  f.move(33, 44);
  f.Saveini->trigger();
  EXPECT_NE(settings_text().find("DefaultDir=" + recordings_.path().string() + "\n"), std::string::npos)
      << settings_text();
  EXPECT_NE(settings_text().find("Maximized=0"), std::string::npos);

  TForm1& g = start(1200);
  EXPECT_TRUE(g.ShowFrq->isChecked());
  EXPECT_TRUE(g.ShowRight->isChecked());
  EXPECT_TRUE(g.Groupingcolor->isChecked());
  EXPECT_FALSE(g.Loudness->isChecked());
  EXPECT_EQ(session.view.row_height_px, 5);
  EXPECT_EQ(session.view.frame_pixels, 2);
  EXPECT_EQ(g.TrackBar1->value(), 12);
  EXPECT_EQ(g.TrackBar2->value(), 77);
  EXPECT_EQ(g.width() + 8, 900);
  EXPECT_EQ(g.pos(), QPoint(33, 44));
  EXPECT_FALSE(g.windowState() & Qt::WindowMaximized);
  dialogs_.open_answers.push_back(std::nullopt);
  g.Open1->trigger();
  EXPECT_EQ(dialogs_.open_requests.back().initial_folder, recordings_.path().string());
}

TEST_F(MainWindow, SavingWithoutOpeningAFileKeepsTheStoredFolder) {
  write_settings("[Dir]\nDefaultDir=/music/takes\n");
  TForm1& f = start();
  f.Saveini->trigger();
  f.Saveini->trigger();
  EXPECT_NE(settings_text().find("DefaultDir=/music/takes\n"), std::string::npos) << settings_text();
}

TEST_F(MainWindow, SavingWhileMaximisedStoresTheNormalPlace) {
  write_settings("[Window]\nWidth=900\nLeft=40\nTop=50\nMaximized=1\n");
  TForm1& f = start();
  f.show();
  QApplication::processEvents();
  ASSERT_TRUE(f.isMaximized());
  f.Saveini->trigger();
  const std::string text = settings_text();
  EXPECT_NE(text.find("Maximized=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Width=900\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Left=40\nTop=50\n"), std::string::npos) << text;
}

TEST_F(MainWindow, OpensARecordingAndTakesItsCacheTheNextTime) {
  TForm1& f = start();
  f.show();
  QApplication::processEvents();
  PaintRecorder progress;
  f.StaticText1->installEventFilter(&progress);
  const std::string song = tone("song.wav", 30);

  open_with_dialog(song);
  EXPECT_EQ(f.windowTitle(), "SonaroD - song.wav");
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(session.recording.frame_count, 30);
  EXPECT_TRUE(transport_enabled(f));
  EXPECT_EQ(f.StaticText1->text(), "0.0 s");
  EXPECT_EQ(f.MediaFileName, song);
  EXPECT_EQ(session.recording.drawing_path, recordings_.file("song.sdw"));
  EXPECT_EQ(session.recording.cache_path, recordings_.file("song.sac"));
  EXPECT_TRUE(fs::exists(recordings_.file("song.sac")));
  EXPECT_EQ(session.recording.levels[15][36], 0.0f) << "A4 is the loudest note";
  EXPECT_NE(form_->canvas().graph.pixel(15, 39 * session.view.row_height_px), Rgb{}) << "the graph shows it";
  // The progress texts were painted while the analysis ran, each in turn (the window keeps painting
  // during the analysis, so a text may be painted more than once).
  const std::vector<std::string> expected{"0 %", "10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %", "90 %"};
  std::vector<std::string> shown;
  for (const std::string& t : progress.texts) {
    if (t.find('%') != std::string::npos && (shown.empty() || shown.back() != t)) shown.push_back(t);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(dialogs_.messages.empty());

  progress.texts.clear();
  open_with_dialog(song);
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(f.windowTitle(), "SonaroD - song.wav");
  for (const std::string& t : progress.texts) EXPECT_EQ(t.find('%'), std::string::npos) << t;
}

TEST_F(MainWindow, CancellingTheDialogKeepsTheOpenFile) {
  TForm1& f = start();
  open_with_dialog(tone());
  session.recording.levels[3][40] = -7.0f;
  open_with_dialog(std::nullopt);
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(f.windowTitle(), "SonaroD - song.wav");
  EXPECT_EQ(session.recording.levels[3][40], -7.0f);
  EXPECT_TRUE(transport_enabled(f));
}

TEST_F(MainWindow, ARefusedOrVanishedFileLeavesNoFileOpen) {
  const std::string high_rate = recordings_.file("high.wav");
  test_support::write_wav(high_rate, test_support::sine(440.0, 8000, 4800, 48000), 48000);
  for (const std::string& path : {high_rate, recordings_.file("vanished.wav")}) {
    TForm1& f = start();
    open_with_dialog(tone());
    dialogs_.messages.clear();
    open_with_dialog(path);
    EXPECT_EQ(dialogs_.messages.size(), 1u) << path << ": the reader's message";
    EXPECT_NE(dialogs_.messages.at(0), CacheNotSaved);
    EXPECT_EQ(session.playback, PlaybackState::NoFile);
    EXPECT_EQ(f.windowTitle(), "SonaroD");
    EXPECT_TRUE(transport_disabled(f));
    EXPECT_EQ(session.recording.levels[15][36], -100.0f);
    EXPECT_EQ(session.recording.frame_count, 1);
  }
}

TEST_F(MainWindow, ACacheThatCannotBeWrittenAbandonsTheOpen) {
  TForm1& f = start();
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
  EXPECT_EQ(session.recording.levels[15][36], -100.0f);
  EXPECT_TRUE(transport_disabled(f));
}

TEST_F(MainWindow, LoudnessToggleReappliesTheCorrectionFromTheCache) {
  write_data_files();  // A4 (column 36) corrected by −6 dB
  TForm1& f = start();
  open_with_dialog(tone());
  const float a4_on = session.recording.levels[15][36];
  const float bb4_on = session.recording.levels[15][37];
  f.Loudness->trigger();
  EXPECT_FALSE(f.Loudness->isChecked());
  EXPECT_EQ(session.recording.levels[15][36], 0.0f) << "uncorrected, A4 is the loudest note";
  EXPECT_NEAR((session.recording.levels[15][36] - session.recording.levels[15][37]) - (a4_on - bb4_on), 6.0f, 1e-3f);
  f.Loudness->trigger();
  EXPECT_EQ(session.recording.levels[15][36], a4_on) << "the same levels as before the first toggle";
  EXPECT_EQ(session.recording.levels[15][37], bb4_on);
}

TEST_F(MainWindow, StartFileOpensAsTheMenuWould) {
  TForm1& f = start();
  f.open_file(tone("start.wav"));
  EXPECT_EQ(f.windowTitle(), "SonaroD - start.wav");
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_TRUE(dialogs_.open_requests.empty());
}

TEST_F(MainWindow, LineWidthAndWindowWidthSetTheGeometry) {
  TForm1& f = start(1200);
  f.show();
  QApplication::processEvents();
  f.LineWItem[12]->trigger();
  EXPECT_EQ(session.view.row_height_px, 12);
  EXPECT_TRUE(f.LineWItem[12]->isChecked());
  EXPECT_FALSE(f.LineWItem[10]->isChecked());
  EXPECT_EQ(form_->canvas().graph.height(), 917);
  EXPECT_EQ(form_->canvas().play_line.height(), 74 * 12);
  EXPECT_EQ(f.graph_area()->height(), 917 + ControlBandHeight);

  const struct {
    int dragged, width;
    bool slider;
  } cases[] = {{590, 600, false}, {703, 700, true}, {699, 696, false}, {1003, 1000, true}};
  for (const auto& c : cases) {
    f.resize(c.dragged - 8, f.height() + 50);
    EXPECT_EQ(f.width() + 8, c.width) << c.dragged;
    EXPECT_EQ(form_->canvas().graph.width(), c.width - 8) << c.dragged;
    EXPECT_EQ(f.graph_area()->height(), 917 + ControlBandHeight) << "the height follows the row height";
    EXPECT_EQ(f.TrackBar3->isVisibleTo(&f), c.slider) << c.dragged;
  }
}

TEST_F(MainWindow, ViewCommandsRedrawTheGraph) {
  write_data_files();
  TForm1& f = start(1024);
  for (int frame = 0; frame <= 150; ++frame) session.recording.levels[frame][75] = 0.0f;  // C8, shown even with no file open
  f.write_graph();
  EXPECT_EQ(form_->canvas().graph.pixel(0, 0), (Rgb{215, 49, 0}));
  f.Groupingcolor->trigger();
  EXPECT_EQ(form_->canvas().graph.pixel(0, 0), (Rgb{254, 0, 0})) << "the picture's C colour";
  f.Groupingcolor->trigger();
  for (int frame = 0; frame <= 150; ++frame) session.recording.levels[frame][75] = -20.0f;
  f.write_graph();
  const Rgb at_40 = form_->canvas().graph.pixel(0, 0);
  f.TrackBar1->setValue(100);
  EXPECT_NE(form_->canvas().graph.pixel(0, 0), at_40) << "the sensitivity slider redraws";
  EXPECT_EQ(form_->canvas().graph.pixel(0, 0), form_->canvas().level_colours.colour(0, level_index(-20.0f, mapping_parameters(100, 0))));
  // Strips: the picture keeps the graph everywhere, so the strip shows the level colours.
  EXPECT_EQ(form_->canvas().graph.pixel(LeftStripX, 0), form_->canvas().graph.pixel(0, 0));
  f.ScrollButton->click();
  EXPECT_EQ(session.view.frame_pixels, 2);
  EXPECT_EQ(f.ScrollButton->text(), "100 pixel/s");
  EXPECT_EQ(form_->canvas().graph.pixel(301, 0), form_->canvas().graph.pixel(0, 0)) << "frame 150 now at x = 300 and 301";
  EXPECT_EQ(form_->canvas().graph.pixel(302, 0), Rgb{});
  f.ScrollButton->click();
  f.ScrollButton->click();
  EXPECT_EQ(f.ScrollButton->text(), "50 pixel/s");
}

TEST_F(MainWindow, PointerReadOutNamesTheNoteRow) {
  TForm1& f = start(1024);  // rows 10 pixels high
  f.show();
  QApplication::processEvents();
  f.ShowNote->trigger();
  HintInfo hint{QPoint(300, 39 * 10 + 9), {}, 0};
  f.show_pointer_note(hint);
  EXPECT_EQ(hint.text, "A4\n69 (45h)");
  EXPECT_EQ(hint.reshow_timeout_ms, 600);

  HintInfo below{QPoint(300, 74 * 10), {}, 0};
  f.show_pointer_note(below);
  EXPECT_TRUE(below.text.isEmpty());
  EXPECT_EQ(below.reshow_timeout_ms, 0);

  // Through the tooltip event of the graph area.
  QWidget* area = f.graph_area();
  QHelpEvent over(QEvent::ToolTip, QPoint(5, 5), area->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(area, &over);
  EXPECT_EQ(QToolTip::text(), "C8\n108 (6Ch)");
  EXPECT_TRUE(f.HintTimer.isActive());
  EXPECT_EQ(f.HintTimer.interval(), 600);
  QHelpEvent under(QEvent::ToolTip, QPoint(5, 74 * 10 + 3), area->mapToGlobal(QPoint(5, 74 * 10 + 3)));
  QApplication::sendEvent(area, &under);
  EXPECT_FALSE(f.HintTimer.isActive());
}

TEST_F(MainWindow, HelpCommandsAndClosing) {
  write_text(current_.file("SonaroD-guide.html"), "<html></html>");
  write_text(program_.file("SonaroD.tmp"), "left over");
  TForm1& f = start();
  f.About1->trigger();
  ASSERT_EQ(dialogs_.informations.size(), 1u);
  EXPECT_NE(dialogs_.informations[0].find("SonaroD"), std::string::npos);
  EXPECT_NE(dialogs_.informations[0].find("Ver.1.00"), std::string::npos);
  f.SupportPage->trigger();
  ASSERT_EQ(urls_.size(), 1u);
  EXPECT_EQ(urls_[0], QUrl::fromLocalFile(QString::fromStdString(current_.file("SonaroD-guide.html"))));

  open_with_dialog(tone());
  f.Exit1->trigger();
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_FALSE(fs::exists(program_.file("SonaroD.tmp")));
  EXPECT_FALSE(fs::exists(program_.file("SonaroD.ini"))) << "closing does not save the settings";
}

}  // namespace
}  // namespace sonarod::viewer
