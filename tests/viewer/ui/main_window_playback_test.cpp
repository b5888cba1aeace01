// The main window playing a file: the transport buttons, keys, step menu and position slider, the
// play line on the screen image, the MIDI output at start and close, and the MIDI settings window.
//
// The window is the real one, off screen, with the player on a manual clock, silent outputs and a
// MIDI recorder. The play-line thread is real too: its ticks reach the window when the test
// processes events, and the test waits for what a tick shows (the time label), never for a time.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/clock.h"
#include "platform/audio/midi_out.h"
#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/session/session.h"
#include "viewer/render/drawing_colours.h"
#include "viewer/playback/midi.h"
#include "viewer/ui/graph_view.h"
#include "viewer/ui/midi_settings_dialog.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/playback_menu.h"
#include "viewer/ui/volume_dialog.h"
#include "viewer/ui/transport_bar.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;
using sonarod::platform::pack_short_message;
using Messages = std::vector<std::uint32_t>;

// The window owns its MIDI output; this one hands every message to the test's recorder.
class RecorderOutput final : public sonarod::platform::MidiOut {
 public:
  RecorderOutput(sonarod::platform::MidiRecorder& recorder, std::vector<float>& levels)
      : recorder_(recorder), levels_(levels) {}
  void short_message(std::uint32_t packed) override { recorder_.short_message(packed); }
  std::string description() const override { return "recorder"; }
  void set_level(float level) override { levels_.push_back(level); }

 private:
  sonarod::platform::MidiRecorder& recorder_;
  std::vector<float>& levels_;
};

// Every paint event a widget receives: the widget, the region, and a label's text.
class PaintLog : public QObject {
 public:
  struct Paint {
    QWidget* widget;
    QRegion region;
    QString text;
  };
  std::vector<Paint> paints;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && event->type() == QEvent::Paint) {
      const auto* label = qobject_cast<QLabel*>(widget);
      paints.push_back({widget, static_cast<QPaintEvent*>(event)->region(), label ? label->text() : QString()});
    }
    return false;
  }
  bool painted(const QWidget* widget, const QRect& rect) const {
    return std::any_of(paints.begin(), paints.end(),
                       [&](const Paint& p) { return p.widget == widget && p.region.contains(rect); });
  }
};

class PlayingWindow : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  static constexpr int Frames = 300;  // 6 s

  void SetUp() override {
    previous_folder_ = fs::current_path();
    fs::current_path(current_.path());
    sonarod::platform::set_program_folder(program_.path());
    session.tool_switches = DrawToolSwitches{};
  }
  void TearDown() override {
    window_.reset();
    fs::current_path(previous_folder_);
    sonarod::platform::set_program_folder({});
    session.tool_switches = DrawToolSwitches{};
  }

  MainWindow& start(bool with_midi = true) {
    window_.reset();
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 768;
    environment.clock = &clock_;
    environment.audio_outputs = sonarod::platform::AudioOutputFactory{};
    environment.midi_outputs = [this, with_midi](const std::string& port) {
      using Output = std::unique_ptr<sonarod::platform::MidiOut>;
      ports_.push_back(port);
      return with_midi ? Output(std::make_unique<RecorderOutput>(midi_, notes_levels_)) : Output();
    };
    window_ = std::make_unique<MainWindow>(session, environment);
    return *window_;
  }

  // Starts the window on a recording of Frames frames, shown and ready, with no MIDI recorded yet.
  MainWindow& start_ready(bool with_midi = true) {
    MainWindow& f = start(with_midi);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    song_ = recordings_.file("song.wav");
    test_support::write_wav(song_, test_support::sine(440.0, 8000, Frames * 882));
    f.open_file(song_);
    EXPECT_EQ(session.playback, PlaybackState::Ready);
    midi_.messages.clear();
    return f;
  }

  // Processes events, the play-line thread's ticks among them, until `done`. The deadline only
  // keeps a broken build from hanging; ticks come every few ms.
  bool run_until(const std::function<bool()>& done) {
    QDeadlineTimer limit(10000);
    QTimer wake;  // wakes the event loop should no tick come
    wake.start(50);
    while (!done()) {
      if (limit.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
  }

  // Moves the clock on and waits until the time label shows `label`.
  void play_on(int ms, const std::string& label) {
    clock_.advance_ms(ms);
    ASSERT_TRUE(run_until([&] { return window_->transport_bar().time_label()->text().toStdString() == label; }))
        << "the label shows " << window_->transport_bar().time_label()->text().toStdString() << ", not "
        << label;
  }

  // True when the screen image shows the play line in pixel column x, from top to bottom.
  bool line_at(int x) {
    for (int y = 0; y < window_->canvas().play_line.height(); ++y) {
      if (window_->canvas().screen.pixel(x, y) != window_->canvas().play_line.pixel(0, 0)) return false;
    }
    return true;
  }

  // A key pressed while the window has the keyboard: it goes to the focused control.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window_->focusWidget() != nullptr ? window_->focusWidget() : window_.get();
    QTest::keyClick(target, Qt::Key(key), modifiers);
  }

  // Mouse events through the window, as the platform delivers them (this also keeps the
  // application's idea of the pressed buttons).
  QPoint in_window(QWidget* widget, QPoint pos) const { return widget->mapTo(window_.get(), pos); }

  Messages take_midi() { return std::exchange(midi_.messages, {}); }

  test_support::ScratchFolder current_;
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  sonarod::platform::ScriptedDialogs dialogs_;
  sonarod::platform::ManualClock clock_;
  sonarod::platform::MidiRecorder midi_;
  std::vector<float> notes_levels_;  // the levels the window gave the MIDI output
  std::vector<std::string> ports_;
  std::string song_;
  std::unique_ptr<MainWindow> window_;
  fs::path previous_folder_;
};

TEST_F(PlayingWindow, PlayPauseAndStopThroughTheButtons) {
  MainWindow& f = start_ready();
  f.transport_bar().play_button()->click();
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_EQ(f.focusWidget(), f.transport_bar().pause_button());

  play_on(1000, "1.0 s");
  EXPECT_EQ(window_->canvas().play_line_frame, 50);
  EXPECT_TRUE(line_at(50));
  EXPECT_EQ(f.transport_bar().position_slider()->value(), 33) << "50 of 300 frames";
  EXPECT_FALSE(f.transport().seek_pending()) << "the program's own slider move is no seek";

  play_on(500, "1.5 s");
  EXPECT_TRUE(line_at(75));
  EXPECT_FALSE(line_at(50)) << "the old line is repaired";

  f.transport_bar().pause_button()->click();
  EXPECT_EQ(session.playback, PlaybackState::Paused);
  clock_.advance_ms(2000);
  EXPECT_EQ(f.player().position_ms(), 1500) << "paused";
  f.transport_bar().pause_button()->click();
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  play_on(500, "2.0 s");
  EXPECT_TRUE(line_at(100));

  f.transport_bar().play_button()->click();  // playing again from the start
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_EQ(f.player().position_ms(), 0);

  f.transport_bar().stop_button()->click();
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_FALSE(f.player().is_open());
  EXPECT_EQ(f.transport_bar().time_label()->text(), "0.0 s");
  EXPECT_EQ(f.transport_bar().position_slider()->value(), 0);
  EXPECT_EQ(session.view.first_frame, 0);
}

TEST_F(PlayingWindow, StepButtonsSeekWhilePlayingAndScrollWhenReady) {
  MainWindow& f = start_ready();
  f.transport_bar().forward_button()->click();  // ready: the graph scrolls by 5 s, the slider stays
  EXPECT_EQ(session.view.first_frame, 250);
  EXPECT_EQ(f.transport_bar().time_label()->text(), "5.0 s");
  EXPECT_EQ(f.transport_bar().position_slider()->value(), 0);
  f.transport_bar().second_back_button()->click();
  EXPECT_EQ(session.view.first_frame, 225);

  f.transport_bar().play_button()->click();
  play_on(2000, "2.0 s");
  const struct {
    QPushButton* button;
    int position_ms;
  } steps[] = {{f.transport_bar().back_button(), 0},
               {f.transport_bar().forward_button(), 5000},
               {f.transport_bar().forward_button(), 6000},
               {f.transport_bar().second_back_button(), 5500}};
  for (const auto& step : steps) {
    step.button->click();
    EXPECT_EQ(f.player().position_ms(), step.position_ms) << step.button->text().toStdString();
  }
  f.transport_bar().pause_button()->click();
  f.transport_bar().back_button()->click();
  EXPECT_EQ(f.player().position_ms(), 500);
  clock_.advance_ms(1000);
  EXPECT_EQ(f.player().position_ms(), 500) << "a step leaves a paused player paused";
  EXPECT_EQ(session.playback, PlaybackState::Paused);
}

TEST_F(PlayingWindow, TransportKeys) {
  start();
  press(Qt::Key_P);
  EXPECT_EQ(session.playback, PlaybackState::NoFile) << "no file: the buttons are disabled and so are their keys";

  MainWindow& f = start_ready();
  press(Qt::Key_Escape);
  EXPECT_EQ(session.playback, PlaybackState::Ready) << "ESC pauses nothing in the ready state";
  press(Qt::Key_PageDown);
  EXPECT_EQ(session.view.first_frame, 250) << "the ready state scrolls";
  press(Qt::Key_P);
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  play_on(2000, "2.0 s");

  session.drawing[10][0] = 3;  // a vertical line at 0.2 s
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int position_ms, state;
  } keys[] = {
      {Qt::Key_PageDown, Qt::NoModifier, 6000, 2},  // past the end: at the end
      {Qt::Key_B, Qt::ShiftModifier, 5500, 2},      // Shift does not matter
      {Qt::Key_PageUp, Qt::NoModifier, 500, 2},
      {Qt::Key_V, Qt::NoModifier, 200, 2},
      {Qt::Key_V, Qt::NoModifier, 200, 2},  // standing on the line stays on it
      {Qt::Key_Escape, Qt::NoModifier, 200, 3},
      {Qt::Key_PageDown, Qt::ControlModifier, 5200, 3},
      {Qt::Key_PageUp, Qt::AltModifier, 200, 3},
      {Qt::Key_V, Qt::AltModifier, 200, 3},  // Alt+V belongs to the menu
      {Qt::Key_Escape, Qt::NoModifier, 200, 2},
  };
  for (const auto& k : keys) {
    const std::string name = QKeySequence(k.key | k.modifiers.toInt()).toString().toStdString();
    press(k.key, k.modifiers);
    EXPECT_EQ(f.player().position_ms(), k.position_ms) << name;
    EXPECT_EQ(int(session.playback.load()), k.state) << name;
  }
  f.transport_bar().forward_button()->click();
  session.tool_switches.line_show = false;
  press(Qt::Key_V);
  EXPECT_EQ(f.player().position_ms(), 5200) << "V jumps only while the lines are shown";
  press(Qt::Key_S);
  EXPECT_EQ(session.playback, PlaybackState::Ready);
}

TEST_F(PlayingWindow, StepMenuOnTheRightButtonSetsTheStep) {
  // Low rows, so that the menu fits on the 600-pixel screen below the buttons.
  std::ofstream(program_.file("SonaroD.ini")) << "[Player]\nForward=1500\n[Window]\nLineWidth=4\n";
  MainWindow& f = start_ready();
  EXPECT_EQ(f.transport_bar().forward_button()->text(), "+1 s");
  // The menu: every step once, in three groups, each item the one of its step.
  QStringList items;
  for (QAction* action : f.transport_bar().step_menu()->actions()) {
    items << (action->isSeparator() ? QString("|") : action->text());
    if (action->isSeparator()) continue;
    const int ms = qRound(action->text().split(' ')[0].toDouble() * 1000);
    EXPECT_EQ(action, f.transport_bar().step_menu_action(ms)) << action->text().toStdString();
  }
  EXPECT_EQ(items.join(","), "0.5 s,|,1 s,2 s,3 s,5 s,|,10 s,20 s,30 s,50 s");
  const struct {
    TransportStep which;
    QPushButton* button;
    QAction* checked;
    QAction* chosen;
    int step_ms;
    const char* caption;
  } cases[] = {
      {TransportStep::Forward, f.transport_bar().forward_button(), f.transport_bar().step_menu_action(50000),
       f.transport_bar().step_menu_action(500), 500, "+0.5 s"},  // 1500 is no item: "50 s" is checked
      {TransportStep::Back, f.transport_bar().back_button(), f.transport_bar().step_menu_action(5000),
       f.transport_bar().step_menu_action(20000), -20000, "-20 s"},
      {TransportStep::SecondBack, f.transport_bar().second_back_button(), f.transport_bar().step_menu_action(500),
       f.transport_bar().step_menu_action(1000), -1000, "-1 s"},
  };
  for (const auto& c : cases) {
    const QPoint pointer(7, 5);
    QTest::mousePress(f.windowHandle(), Qt::RightButton, {}, in_window(c.button, pointer));
    const int which = static_cast<int>(c.which);
    ASSERT_TRUE(f.transport_bar().step_menu()->isVisible()) << which;
    EXPECT_EQ(f.transport_bar().step_menu_button(), c.which);
    EXPECT_TRUE(c.checked->isChecked()) << which;
    EXPECT_EQ(f.transport_bar().step_menu()->pos(),
              f.transport_bar().mapToGlobal(QPoint(c.button->x() + 7 + 10, c.button->y())));
    QTest::mouseClick(f.transport_bar().step_menu(), Qt::LeftButton, {},
                      f.transport_bar().step_menu()->actionGeometry(c.chosen).center());
    EXPECT_FALSE(f.transport_bar().step_menu()->isVisible());
    QTest::mouseRelease(f.windowHandle(), Qt::RightButton, {}, in_window(c.button, pointer));
    EXPECT_EQ(f.transport().model().step_ms(c.which), c.step_ms) << which;
    EXPECT_EQ(c.button->text().toStdString(), c.caption);
  }
  EXPECT_EQ(session.playback, PlaybackState::Ready) << "the right button does not click";
  EXPECT_EQ(session.view.first_frame, 0);
  f.transport_bar().forward_button()->click();
  EXPECT_EQ(session.view.first_frame, 25) << "the new step";

  f.save_settings_action()->trigger();
  MainWindow& g = start();
  EXPECT_EQ(g.transport_bar().forward_button()->text(), "+0.5 s");
  EXPECT_EQ(g.transport().model().step_ms(TransportStep::Back), -20000);
  EXPECT_EQ(g.transport_bar().second_back_button()->text(), "-1 s");

  // Without a file the step buttons are disabled, and their menu does not open.
  g.show();
  QApplication::processEvents();
  ASSERT_FALSE(g.transport_bar().forward_button()->isEnabled());
  QTest::mousePress(g.windowHandle(), Qt::RightButton, {}, in_window(g.transport_bar().forward_button(), {7, 5}));
  EXPECT_FALSE(g.transport_bar().step_menu()->isVisible());
  QTest::mouseRelease(g.windowHandle(), Qt::RightButton, {}, in_window(g.transport_bar().forward_button(), {7, 5}));
}

TEST_F(PlayingWindow, DraggingTheSliderSeeksOnceWhenTheButtonIsUp) {
  MainWindow& f = start_ready();
  f.transport_bar().play_button()->click();
  play_on(1000, "1.0 s");
  QSlider* slider = f.transport_bar().position_slider();
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = Qt::Horizontal;
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = option.sliderValue = slider->value();
  option.tickPosition = slider->tickPosition();
  option.tickInterval = slider->tickInterval();
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  const QPoint handle =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();

  QTest::mousePress(f.windowHandle(), Qt::LeftButton, {}, in_window(slider, handle));
  QTest::mouseMove(f.windowHandle(), in_window(slider, handle + QPoint(40, 0)));
  QTest::mouseMove(f.windowHandle(), in_window(slider, handle + QPoint(80, 0)));
  const int dragged = slider->value();
  ASSERT_GT(dragged, 33);
  EXPECT_TRUE(f.transport().seek_pending());
  play_on(500, "1.5 s");  // ticks go on while the button is down: no seek yet
  EXPECT_EQ(f.player().position_ms(), 1500);
  EXPECT_EQ(slider->value(), dragged) << "the play line does not pull the slider from the user";

  QTest::mouseRelease(f.windowHandle(), Qt::LeftButton, {}, in_window(slider, handle + QPoint(80, 0)));
  ASSERT_TRUE(run_until([&] { return !f.transport().seek_pending(); }));
  const int target = static_cast<int>(std::nearbyint(dragged * 6000.0 / 200.0));
  EXPECT_EQ(f.player().position_ms(), target);
  EXPECT_EQ(f.focusWidget(), f.transport_bar().time_label());
  clock_.advance_ms(1000);
  ASSERT_TRUE(run_until([&] { return window_->canvas().play_line_frame == (target + 1000) / 20; })) << "one seek only";
  EXPECT_EQ(f.player().position_ms(), target + 1000);
}

TEST_F(PlayingWindow, SliderScrollsTheGraphWhenReady) {
  MainWindow& f = start_ready();
  f.transport_bar().position_slider()->setValue(100);
  EXPECT_EQ(session.view.first_frame, 150);
  EXPECT_EQ(f.transport_bar().time_label()->text(), "3.0 s");
  f.transport_bar().position_slider()->setValue(200);
  EXPECT_EQ(session.view.first_frame, Frames);
}

TEST_F(PlayingWindow, MidiOutputStartsWithControllersAndTheProgramsOfTheSettings) {
  std::ofstream(program_.file("SonaroD.ini")) << "[MIDI]\nPort=128:0\nProgram=5\nVolume=100\nDelay=4\n";
  MainWindow& f = start();
  EXPECT_EQ(ports_, std::vector<std::string>{"128:0"});
  EXPECT_TRUE(session.midi.opened);
  EXPECT_EQ(f.midi_out()->description(), "recorder");
  EXPECT_TRUE(f.midi_settings_action()->isEnabled());
  Messages expected;
  for (int ch = 0; ch <= 8; ++ch) {
    expected.push_back(pack_short_message(0xB0 + ch, 7, 127));
    expected.push_back(pack_short_message(0xB0 + ch, 39, 127));
  }
  for (int ch = 0; ch <= 8; ++ch) expected.push_back(pack_short_message(0xC0 + ch, ch == 0 ? 5 : 0));
  EXPECT_EQ(take_midi(), expected);
  EXPECT_EQ(session.midi.velocity[0], 100);
  EXPECT_EQ(session.midi.delay_frames, 4);
}

TEST_F(PlayingWindow, MidiSettingsOutOfRangeAreBroughtIntoRange) {
  const struct {
    const char *program, *volume, *delay;
    int channel_program, channel_volume, midi_delay;
  } cases[] = {
      {"300", "-4", "99", 127, 0, 30}, {"-1", "128", "-30", 0, 127, 0}, {"64", "90", "30", 64, 90, 30}};
  for (const auto& c : cases) {
    std::ofstream(program_.file("SonaroD.ini"))
        << "[MIDI]\nProgram=" << c.program << "\nVolume=" << c.volume << "\nDelay=" << c.delay << "\n";
    start();
    EXPECT_EQ(session.midi.program[0], c.channel_program) << c.program;
    EXPECT_EQ(session.midi.velocity[0], c.channel_volume) << c.volume;
    EXPECT_EQ(session.midi.delay_frames, c.midi_delay) << c.delay;
    EXPECT_EQ(midi_.messages.back(), pack_short_message(0xC8, 0));
    EXPECT_EQ(midi_.messages[midi_.messages.size() - 9], pack_short_message(0xC0, c.channel_program));
    midi_.messages.clear();
  }
}

TEST_F(PlayingWindow, WithoutMidiTheMenuIsDisabledAndPlaybackStillRuns) {
  MainWindow& f = start_ready(false);
  EXPECT_FALSE(session.midi.opened);
  EXPECT_EQ(f.midi_out(), nullptr);
  EXPECT_FALSE(f.midi_settings_action()->isEnabled());
  for (int frame = 0; frame < 100; ++frame) session.drawing[frame][27] = 1;
  f.transport_bar().play_button()->click();
  play_on(1000, "1.0 s");
  EXPECT_TRUE(line_at(50));
  EXPECT_TRUE(midi_.messages.empty());
}

TEST_F(PlayingWindow, DrawnNotesSoundAndPauseAndCloseSilenceThem) {
  MainWindow& f = start_ready();
  for (int frame = 4; frame < 200; ++frame) {
    session.drawing[frame][27] = 1;   // middle C on channel 1
    session.drawing[frame][40] = 10;  // colour 10 plays on channel 2
  }
  f.transport_bar().play_button()->click();
  play_on(100, "0.1 s");
  EXPECT_EQ(take_midi(), (Messages{pack_short_message(0x91, 60, 127), pack_short_message(0x92, 73, 127)}));

  f.transport_bar().pause_button()->click();
  EXPECT_EQ(take_midi(), (Messages{pack_short_message(0x81, 60, 0), pack_short_message(0x82, 73, 0)}));
  f.transport_bar().pause_button()->click();
  play_on(400, "0.5 s");
  EXPECT_TRUE(midi_.messages.empty()) << "a long mark does not start again on resuming";
  f.transport_bar().play_button()->click();  // from the start: the marks are new again at frame 5
  play_on(100, "0.1 s");
  EXPECT_EQ(take_midi(), (Messages{pack_short_message(0x91, 60, 127), pack_short_message(0x92, 73, 127)}));

  f.close();
  EXPECT_EQ(take_midi(), (Messages{pack_short_message(0x81, 60, 0), pack_short_message(0x82, 73, 0)}));
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_FALSE(session.midi.opened);
  EXPECT_EQ(f.midi_out(), nullptr);
  EXPECT_FALSE(f.player().is_open());
}

TEST_F(PlayingWindow, PenMidiSwitchUpKeepsDrawnNotesSilent) {
  MainWindow& f = start_ready();
  for (int frame = 4; frame < 200; ++frame) session.drawing[frame][27] = 1;
  session.tool_switches.pen_midi = false;
  f.transport_bar().play_button()->click();
  play_on(100, "0.1 s");
  EXPECT_TRUE(midi_.messages.empty());
}

TEST_F(PlayingWindow, AFileGoneSinceOpeningIsReportedAndStaysReady) {
  MainWindow& f = start_ready();
  fs::remove(song_);
  f.transport_bar().play_button()->click();
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_NE(dialogs_.messages[0].find(song_), std::string::npos) << dialogs_.messages[0];
  EXPECT_FALSE(f.player().is_open());
}

TEST_F(PlayingWindow, MidiSettingsWindowOpensModallyFromTheMenu) {
  MainWindow& f = start();
  midi_.messages.clear();
  ASSERT_NE(f.midi_settings_dialog(), nullptr);
  EXPECT_EQ(f.midi_settings_dialog()->windowTitle(), "MIDI の設定");
  // The swatches of channel 1: grid cells 0 (black) and 8 (grey); of channel 2: maroon and red.
  EXPECT_EQ(f.midi_settings_dialog()->colour_swatch(0)->palette().color(QPalette::Window), QColor(0, 0, 0));
  EXPECT_EQ(f.midi_settings_dialog()->colour_swatch(1)->palette().color(QPalette::Window),
            QColor(128, 128, 128));
  EXPECT_EQ(f.midi_settings_dialog()->colour_swatch(2)->palette().color(QPalette::Window), QColor(128, 0, 0));
  EXPECT_EQ(f.midi_settings_dialog()->colour_swatch(3)->palette().color(QPalette::Window), QColor(255, 0, 0));

  bool shown_modally = false, pen_midi_while_open = true;
  QTimer::singleShot(0, &f, [&] {
    shown_modally = f.midi_settings_dialog()->isVisible() && f.midi_settings_dialog()->isModal();
    pen_midi_while_open = session.tool_switches.pen_midi;
    f.midi_settings_dialog()->program_spin_box(0)->stepUp();  // program 1 on channel 0, with its preview note
    f.midi_settings_dialog()->reject();
  });
  f.midi_settings_action()->trigger();
  EXPECT_TRUE(shown_modally);
  EXPECT_FALSE(pen_midi_while_open);
  EXPECT_TRUE(session.tool_switches.pen_midi) << "restored when the window closes";
  EXPECT_EQ(session.midi.program[0], 1);
  const Messages sent = take_midi();
  ASSERT_GE(sent.size(), 9u);
  EXPECT_EQ(sent[0], pack_short_message(0xC0, 1));
  EXPECT_EQ(sent[1], pack_short_message(0x90, 60, 127));
  EXPECT_EQ(sent[2], pack_short_message(0x80, 60, 0)) << "hiding ends the preview";
  EXPECT_EQ(sent[3], pack_short_message(0xC0, 1)) << "then all nine programs";
  EXPECT_EQ(sent.back(), pack_short_message(0xC8, 0));
}

}  // namespace
}  // namespace sonarod::viewer

namespace sonarod::viewer {
namespace {

// Speed, pitch and the loop in the window: the boxes and keys, the loop on the graph, a click in
// the time strip, Space over a focused button, and the choice remembered at close.
TEST_F(PlayingWindow, SpeedPitchAndLoopThroughBoxesKeysAndTheGraph) {
  MainWindow& f = start_ready();
  TransportBar& bar = f.transport_bar();
  press(Qt::Key_BracketLeft);
  EXPECT_EQ(bar.speed_box()->value(), 90) << "[ is a usual step slower";
  press(Qt::Key_BracketLeft, Qt::ShiftModifier);
  EXPECT_EQ(bar.speed_box()->value(), 89) << "Shift+[ is one per cent";
  press(Qt::Key_Plus);
  EXPECT_EQ(bar.pitch_box()->value(), 1);
  press(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(session.loop, PlaybackLoop{}) << "Ctrl combinations are the menus'";
  bar.speed_box()->setValue(50);
  EXPECT_EQ(f.transport().speed_percent(), 50);

  // Space on the focused PLAY button plays once, and pauses once.
  bar.play_button()->setFocus();
  press(Qt::Key_Space);
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_EQ(f.player().speed(), 0.5);
  play_on(2000, "1.0 s");  // two seconds at half speed
  press(Qt::Key_Space);
  EXPECT_EQ(session.playback, PlaybackState::Paused) << "the button did not take the Space as a click too";
  press(Qt::Key_Space);
  EXPECT_EQ(session.playback, PlaybackState::Playing);

  // A at 1.0 s, B at 2.0 s; the band shows in the strip under the rows, between A and B.
  press(Qt::Key_A);
  play_on(2000, "2.0 s");
  press(Qt::Key_L);
  EXPECT_EQ(session.loop, (PlaybackLoop{50, 100}));
  EXPECT_EQ(f.player().position_ms(), 1000) << "playing goes on inside the loop";
  const int strip_top = NoteCount * session.view.row_height_px;
  const Bitmap24& screen = f.canvas().screen;
  const int fp = session.view.frame_pixels;
  const int x_a = (50 - session.view.first_frame) * fp, x_b = (100 - session.view.first_frame) * fp;
  ASSERT_GT(x_a, 0);
  EXPECT_EQ(screen.pixel(x_a + 2, strip_top + 2), (Rgb{255, 176, 48})) << "the loop band";
  EXPECT_NE(screen.pixel(x_b + 2, strip_top + 2), (Rgb{255, 176, 48})) << "the band ends at B";
  press(Qt::Key_X);
  EXPECT_EQ(session.loop, PlaybackLoop{});
  EXPECT_NE(f.canvas().screen.pixel(x_a + 2, strip_top + 2), (Rgb{255, 176, 48})) << "cleared from the graph";

  // A click in the time strip plays from the clicked frame.
  QWidget* graph = &f.graph_view();
  const int x = (200 - session.view.first_frame) * fp;
  QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier, QPoint(x, strip_top + 10));
  EXPECT_EQ(f.player().position_ms(), 4000);

  // Speed and pitch are in the settings file after closing.
  ASSERT_TRUE(window_->close());
  window_.reset();
  std::ifstream ini(program_.file("SonaroD.ini"));
  const std::string text((std::istreambuf_iterator<char>(ini)), {});
  EXPECT_NE(text.find("[Playback]\nSpeed=50\nPitch=1\nEngine=finer\n"), std::string::npos) << text;
  start();
  EXPECT_EQ(window_->transport_bar().speed_box()->value(), 50) << "the next start plays at the speed chosen";
  EXPECT_EQ(window_->transport_bar().pitch_box()->value(), 1);
}

// 再生 → 音量: the recording's and the notes' volumes apply at once (the recording's level to the
// player's stream, the notes' to the MIDI output) and are there again at the next start.
TEST_F(PlayingWindow, TheVolumesOfTheRecordingAndTheNotesApplyAndAreRemembered) {
  MainWindow& f = start();
  VolumeDialog& volumes = *f.playback_menu().volume_dialog();
  EXPECT_EQ(volumes.recording_volume(), 100);
  EXPECT_EQ(volumes.notes_volume(), 100);
  ASSERT_FALSE(notes_levels_.empty());
  EXPECT_FLOAT_EQ(notes_levels_.back(), 1.0f) << "the output opened at the notes' level";
  f.playback_menu().volume_action()->trigger();
  EXPECT_TRUE(volumes.isVisible());
  volumes.recording_slider()->setValue(40);
  volumes.notes_slider()->setValue(150);
  EXPECT_FLOAT_EQ(f.player().recording_level(), 0.4f);
  EXPECT_FLOAT_EQ(notes_levels_.back(), 1.5f);
  volumes.close_button()->click();
  EXPECT_FALSE(volumes.isVisible());

  ASSERT_TRUE(window_->close());
  window_.reset();
  std::ifstream ini(program_.file("SonaroD.ini"));
  const std::string text((std::istreambuf_iterator<char>(ini)), {});
  EXPECT_NE(text.find("RecordingVolume=40\nNotesVolume=150\n"), std::string::npos) << text;
  notes_levels_.clear();
  MainWindow& again = start();
  EXPECT_EQ(again.playback_menu().volume_dialog()->recording_volume(), 40);
  EXPECT_EQ(again.playback_menu().volume_dialog()->notes_volume(), 150);
  EXPECT_FLOAT_EQ(again.player().recording_level(), 0.4f);
  ASSERT_FALSE(notes_levels_.empty());
  EXPECT_FLOAT_EQ(notes_levels_.back(), 1.5f);
}

// While a file plays, the window repaints what changed and nothing more: the play line's old and
// new columns, the time label once per new text, and the slider; the window and the graph view
// beneath them are not painted. The screen shows the graph in its own colours.
TEST_F(PlayingWindow, WhilePlayingOnlyWhatChangedIsRepainted) {
  MainWindow& f = start_ready();
  GraphView& graph = f.graph_view();
  QLabel* time = f.transport_bar().time_label();
  QSlider* slider = f.transport_bar().position_slider();
  f.transport_bar().play_button()->click();
  play_on(1000, "1.0 s");  // the page is drawn; from here on the line moves a frame at a time
  const int fp = session.view.frame_pixels;
  const int column_height = f.canvas().play_line.height();
  const auto x_of = [&](int frame) { return (frame - session.view.first_frame) * fp; };
  ASSERT_TRUE(run_until([&] { return f.canvas().play_line_frame == 50; }));
  QCoreApplication::sendPostedEvents();

  PaintLog log;
  qApp->installEventFilter(&log);
  const int slider_start = slider->value();
  int text_changes = 0;
  for (int frame = 51; frame <= 90; ++frame) {
    const QString text_before = time->text();
    const std::size_t first_paint = log.paints.size();
    clock_.advance_ms(FrameMs);
    const QRect column(x_of(frame), 0, 1, column_height);
    ASSERT_TRUE(run_until([&] { return log.painted(&graph, column); })) << "frame " << frame;
    QCoreApplication::sendPostedEvents();  // the label and the slider of the same tick
    if (time->text() != text_before) ++text_changes;
    for (std::size_t i = first_paint; i < log.paints.size(); ++i) {
      const PaintLog::Paint& paint = log.paints[i];
      if (paint.widget == &graph) {
        EXPECT_TRUE(QRegion(x_of(frame - 1), 0, fp + 1, column_height).contains(paint.region.boundingRect()))
            << "frame " << frame << ": only the line's old and new columns";
      } else {
        EXPECT_TRUE(paint.widget == time || paint.widget == slider)
            << "frame " << frame << ": " << paint.widget->metaObject()->className() << " painted";
      }
    }
  }
  qApp->removeEventFilter(&log);
  EXPECT_EQ(text_changes, 8) << "a new text every 5 frames";
  std::vector<QString> label_paints;
  for (const PaintLog::Paint& paint : log.paints) {
    if (paint.widget == time) label_paints.push_back(paint.text);
  }
  EXPECT_EQ(label_paints.size(), std::size_t(text_changes)) << "each text painted once";
  EXPECT_GT(slider->value(), slider_start);

  // The screen shows the graph's columns in their own colours.
  const QImage shown = f.screen()->grabWindow(f.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint graph_at = graph.mapTo(&f, QPoint(0, 0));
  for (const int x : {x_of(89), x_of(90)}) {
    for (int y = 0; y < column_height; y += 7) {
      const Rgb want = f.canvas().screen.pixel(x, y);
      EXPECT_EQ(shown.pixel(graph_at + QPoint(x, y)), qRgb(want.red, want.green, want.blue)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace sonarod::viewer
