// The transport through its view interface, with the real player on a manual clock, the MIDI
// recorder and a play-line stand-in whose ticks the test runs.
#include "viewer/playback/transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <cstring>
#include <filesystem>

#include "viewer/playback/audio_player.h"
#include "platform/audio/midi_out.h"
#include "tests/support/hand_output.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"
#include "viewer/session/session.h"
#include "tools/wav_image.h"
#include "viewer/playback/midi.h"

namespace sonarod::viewer {
namespace {

// Shows the parts of the model it is told to, as the bar's controls do.
struct FakeView final : TransportView {
  // Copies just the parts whose bits are set. A field therefore goes stale when the transport
  // changes its model without announcing that part, and the expectations on the view catch it.
  void display(const TransportModel& model, unsigned parts) override {
    if (parts & TransportEnabled) enabled = model.controls_enabled();
    if (parts & TransportSlider) slider = model.slider_position();
    if (parts & TransportTime) time = model.time_text();
    if (parts & TransportCaption) caption = model.caption();
    if (parts & TransportStepButtons) {
      // The enum's value is the index, which is why the tests read Forward at 0, Back at 1 and
      // SecondBack at 2.
      for (TransportStep step : TransportSteps) captions[static_cast<int>(step)] = model.step_caption(step);
    }
    if (parts & TransportRate) {
      shown_speed = model.speed_percent();
      shown_semitones = model.semitones();
    }
  }
  // The line's place is kept here and handed back by play_line_frame(), so the transport reads
  // what it last wrote. It is -1 until the first write.
  void write_line(int frame) override { line_frame = frame; }
  int play_line_frame() const override { return line_frame; }
  bool left_button_down() const override { return button_down; }
  void focus_time_label() override { ++label_focus; }
  void focus_pause_button() override { ++pause_focus; }

  // The user moves the slider (with the button down while dragging); like the real slider, it
  // reports a change of its value only.
  void drag_slider(int position) {
    // The button stays down after this returns. A test ends the drag by clearing button_down
    // itself and then ticking.
    button_down = true;
    if (position == slider) return;
    // The new value is stored before the report, so the transport finds the slider already at the
    // place the user chose.
    slider = position;
    transport->slider_moved(position);
  }

  // Has to point at the transport under test before drag_slider() is used, since a change of value
  // is reported straight through it.
  Transport* transport = nullptr;
  bool enabled = false;
  int slider = 0;
  std::string time = "0.0 s", caption;
  std::string captions[3];
  int line_frame = -1, label_focus = 0, pause_focus = 0;
  bool button_down = false;
  int shown_speed = 100, shown_semitones = 0;
};

// The session's notices, as the graph view hears them.
struct Notices final : SessionListener {
  void session_changed(SessionChange change) override { heard.push_back(change); }
  int count(SessionChange change) const { return static_cast<int>(std::count(heard.begin(), heard.end(), change)); }
  // Kept in the order heard, so a test can compare the whole sequence and also notice a surplus
  // notice.
  std::vector<SessionChange> heard;
};

// Stands in for the timer of the play line: it holds the function it is given, and time passes for
// the transport when a test calls that function.
struct FakePlayLine final : PlayLineControl {
  void start(std::function<void()> function) override {
    tick = std::move(function);
    // Counted so that a test can tell a line that kept running from one that was started again.
    ++starts;
  }
  void stop() override { tick = nullptr; }
  // The line counts as running for as long as it holds a function; stop() drops it.
  bool running() const override { return static_cast<bool>(tick); }
  std::function<void()> tick;
  int starts = 0;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.add_listener(&notices);
    open_midi(session, &midi);
    // Whatever opening the device recorded is dropped, so the tests can compare the complete list
    // of messages with the ones they caused.
    midi.messages.clear();
    view.transport = &transport;
    transport.show_model();
    transport.listen_to_file_resets();
    // A ten-second recording; its analysis would give 500 frames.
    ASSERT_TRUE(tools::write_bytes(wav, tools::make_wav_image(std::vector<std::int16_t>(441000, 0), 44100, 1)));
    // 441000 mono samples at 44100 Hz last 10 s. With the 500 frames set next, a frame is 20 ms,
    // the factor behind the frame and millisecond pairs in these tests.
    transport.set_file_name(wav);
    session.recording.frame_count = 500;
    transport.set_ready();
  }
  void TearDown() override {
    // The reset comes first, while the transport still hears it and can end playback. The
    // listeners are taken off after that, before the members they belong to are destroyed.
    session.reset_file_state();
    session.set_file_state_listener(nullptr);
    session.remove_listener(&notices);
    close_midi(session);
  }

  // Time passes and the play line ticks once.
  void run_for(int ms) {
    // The clock moves before the tick, because the tick shows the position the player has at that
    // moment. The manual clock does not advance by itself.
    clock.advance_ms(ms);
    tick();
  }
  void tick() {
    ASSERT_TRUE(play_line.running());
    play_line.tick();
  }
  // Starts through the transport, then moves the player directly, past the transport's own seek.
  // The tick afterwards lets the line, the label and the drawn notes catch up with the new
  // position.
  void playing_at(int ms) {
    transport.press_play();
    ASSERT_EQ(session.playback, PlaybackState::Playing);
    player.play(ms);
    tick();
  }

  // The order of these members matters: the path needs the folder, the player needs the clock, and
  // the transport keeps to the session, player, view and line named in its initialiser.
  // Destruction runs backwards, so the transport goes before what it uses.
  test_support::ScratchFolder folder;
  test_support::MessageCapture messages;
  std::string wav = folder.file("ten_seconds.wav");
  sonarod::platform::ManualClock clock;
  sonarod::viewer::AudioPlayer player{clock};
  sonarod::platform::MidiRecorder midi;
  FakeView view;
  FakePlayLine play_line;
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
  Notices notices;
  Transport transport{session, player, view, play_line};
};

// Every command that moves the graph or changes what it shows tells the session's listeners, which
// is all the graph view redraws on; a command that changes neither tells nothing.
TEST_F(TransportTest, CommandsThatChangeTheGraphTellTheSession) {
  struct Case {
    const char* command;
    std::function<void()> run;
    std::vector<SessionChange> told;
  };
  // The rows form one sequence, each starting in the state the row before it left. The first step
  // moves the graph to frame 250, and the second clearing of the loop finds nothing left to clear.
  const Case cases[] = {
      {"a step forward while ready", [&] { transport.press_step(TransportStep::Forward); }, {SessionChange::View}},
      {"PLAY", [&] { transport.press_play(); }, {SessionChange::View}},
      {"A while playing", [&] { transport.key_down(TransportKey::LoopStart, false); }, {SessionChange::Shown}},
      {"a step while playing seeks and leaves the view", [&] { transport.press_step(TransportStep::Forward); }, {}},
      {"the loop cleared", [&] { transport.key_down(TransportKey::LoopClear, false); }, {SessionChange::Shown}},
      {"the loop cleared again", [&] { transport.key_down(TransportKey::LoopClear, false); }, {}},
      {"PAUSE", [&] { transport.press_pause(); }, {}},
      // Back at the first frame it was at: the play line still goes from the graph.
      {"STOP", [&] { transport.press_stop(); }, {SessionChange::View}},
  };
  for (const Case& c : cases) {
    // Emptied for each command, so the list compared below holds what this command told and
    // nothing from the setup or an earlier row.
    notices.heard.clear();
    c.run();
    EXPECT_EQ(notices.heard, c.told) << c.command;
  }
  EXPECT_EQ(session.view.first_frame, 0);
}

// A frame is 20 ms and digits past the tenth are cut off: frame 4 is 80 ms and shows 0.0, frame
// 1234 is 24.68 s and shows 24.6, frame 57999 is 1159.98 s and shows 1159.9.
TEST(TimeText, TenthsOfASecondTruncated) {
  struct Case {
    int frame;
    const char* text;
  };
  for (const Case& c : {Case{0, "0.0 s"}, Case{4, "0.0 s"}, Case{5, "0.1 s"}, Case{1234, "24.6 s"},
                        Case{57999, "1159.9 s"}, Case{60000, "1200.0 s"}}) {
    EXPECT_EQ(time_text(c.frame), c.text) << c.frame;
  }
}

// The slider has 200 steps, so position p stands for p/200 of the frames or of the length: 3 of
// 100 frames is 1.5, and 100 of 10001 ms is 5000.5. Exact halves go to the even neighbour, in both
// directions of the conversion.
TEST(SliderArithmetic, RoundsHalfToEvenAndClamps) {
  EXPECT_EQ(scroll_first_frame(200, 777), 777) << "the slider's end shows an empty graph after the last frame";
  EXPECT_EQ(scroll_first_frame(1, 5), 0) << "0.025 frames";
  EXPECT_EQ(scroll_first_frame(1, 100), 0) << "0.5 goes to the even 0";
  EXPECT_EQ(scroll_first_frame(3, 100), 2) << "1.5 goes to the even 2";
  EXPECT_EQ(seek_target_ms(100, 10001), 5000) << "5000.5 goes to the even 5000";
  EXPECT_EQ(seek_target_ms(200, 10001), 10001);
  EXPECT_EQ(slider_of_frame(5, 400), 2) << "2.5 goes to 2";
  EXPECT_EQ(slider_of_frame(500, 500), 200);
  // 500 ms back is 25 frames, which from frame 10 would be -15, so it stops at 0.
  EXPECT_EQ(step_first_frame(10, -500, 500), 0);
  EXPECT_EQ(step_first_frame(10, -510, 500), 0);
  EXPECT_EQ(step_first_frame(10, 30, 500), 11) << "30 ms is one frame, truncated";
  // 5000 ms is 250 frames, and 490 + 250 = 740 is held at the frame count.
  EXPECT_EQ(step_first_frame(490, 5000, 500), 500);
  // The same limits in milliseconds, for a player that is running: 2000 - 5000 ends at 0 and 9000
  // + 5000 at the length.
  EXPECT_EQ(step_target_ms(2000, -5000, 10000), 0);
  EXPECT_EQ(step_target_ms(9000, 5000, 10000), 10000);
}

TEST_F(TransportTest, PlayPauseResumeRestartAndStop) {
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_TRUE(view.enabled);
  transport.press_play();
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_TRUE(play_line.running());
  EXPECT_EQ(view.pause_focus, 1);

  run_for(1000);
  // 1000 ms at 20 ms a frame is frame 50, and 50 of 500 frames is 20 of the slider's 200.
  EXPECT_EQ(view.line_frame, 50);
  EXPECT_EQ(view.time, "1.0 s");
  EXPECT_EQ(view.slider, 20);
  EXPECT_FALSE(transport.seek_pending()) << "the tick's own slider move is not a user seek";

  transport.press_pause();
  EXPECT_EQ(session.playback, PlaybackState::Paused);
  // The play line goes on ticking while paused, as run_for() requires; it is the player's position
  // that stands still. After the resume the 500 ms spent paused are not counted.
  run_for(500);
  EXPECT_EQ(player.position_ms(), 1000);
  transport.press_pause();
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  run_for(500);
  EXPECT_EQ(player.position_ms(), 1500);

  // PLAY while paused plays from the start, on the same thread.
  transport.press_pause();
  transport.press_play();
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_EQ(player.position_ms(), 0);
  // Restarting out of the pause reuses the running line. A second start here would mean the
  // transport had stopped it in between.
  EXPECT_EQ(play_line.starts, 1);

  run_for(200);
  transport.press_stop();
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_FALSE(play_line.running());
  // STOP closes the recording as well as halting it, so the next PLAY has to open the file again.
  EXPECT_FALSE(player.is_open());
  EXPECT_EQ(view.slider, 0);
  EXPECT_EQ(view.time, "0.0 s");
  EXPECT_EQ(session.view.first_frame, 0);
}

// 2000 - 5000 is held at 0, and 9000 + 5000 and 9990 + 5000 at the length of 10000. Each row ends
// with STOP, so that playing_at() can press PLAY from the ready state again.
TEST_F(TransportTest, StepsAndSeeksAreClampedAndKeepAPausedPlayerPaused) {
  struct Case {
    int at_ms, step_ms, expected_ms;
    bool paused;
  };
  for (const Case& c : {Case{2000, -5000, 0, false}, Case{9000, 5000, 10000, false}, Case{3000, -500, 2500, true},
                        Case{9990, 5000, 10000, true}}) {
    playing_at(c.at_ms);
    if (c.paused) transport.toggle_pause();
    transport.step_time(c.step_ms);
    EXPECT_EQ(player.position_ms(), c.expected_ms) << c.at_ms << " + " << c.step_ms;
    clock.advance_ms(100);
    // A running player gains the 100 ms and a paused one gains nothing. At the end of the
    // recording the position stays at 10000 even when the player is running.
    EXPECT_EQ(player.position_ms(), std::min(c.expected_ms + (c.paused ? 0 : 100), 10000));
    transport.press_stop();
  }
}

// With nothing playing, the same steps and slider move the page instead of the player. 5000 ms is
// 250 frames, so two steps forward from 0 reach frame 500, the frame count, where the page may
// still stand.
TEST_F(TransportTest, ReadyStateStepsAndSliderScrollTheGraph) {
  session.view.first_frame = 10;
  transport.step_time(-500);
  EXPECT_EQ(session.view.first_frame, 0);
  EXPECT_EQ(view.slider, 0) << "stepping does not move the slider";
  transport.press_step(TransportStep::Forward);
  EXPECT_EQ(session.view.first_frame, 250);
  EXPECT_EQ(view.time, "5.0 s");
  transport.press_step(TransportStep::Forward);
  EXPECT_EQ(session.view.first_frame, 500);

  // The steps above have already told the listeners, so the count is taken here and the drag must
  // add exactly one.
  const int view_notices = notices.count(SessionChange::View);
  view.drag_slider(200);
  EXPECT_EQ(session.view.first_frame, session.recording.frame_count) << "the graph follows the slider while it moves";
  EXPECT_EQ(notices.count(SessionChange::View), view_notices + 1);
  EXPECT_EQ(view.time, "10.0 s");
  EXPECT_FALSE(transport.seek_pending());
}

// A move of the slider during playback is only remembered. The seek waits for the first tick that
// finds the button up, so dragging across several positions gives one seek to the last of them.
TEST_F(TransportTest, SliderDragDuringPlaybackSeeksOnceWhenTheButtonIsUp) {
  playing_at(1000);
  view.drag_slider(100);
  EXPECT_TRUE(transport.seek_pending());
  run_for(100);  // still held: no seek, and the tick leaves the slider to the user
  EXPECT_EQ(player.position_ms(), 1100);
  EXPECT_EQ(view.slider, 100);
  // Replaces the pending target of 100. The position still goes on from 1100 to 1200, which shows
  // that neither value has been sought yet.
  view.drag_slider(120);
  run_for(100);
  EXPECT_EQ(player.position_ms(), 1200);

  view.button_down = false;
  // A tick without moving the clock, so that the position is the seek's target alone: 120 * 10000
  // / 200 = 6000 ms.
  tick();
  EXPECT_EQ(player.position_ms(), 6000) << "120 of 200 of 10 s";
  EXPECT_FALSE(transport.seek_pending());
  EXPECT_EQ(view.label_focus, 1);

  run_for(20);
  EXPECT_EQ(player.position_ms(), 6020) << "one seek only";
  EXPECT_EQ(view.label_focus, 1);
  run_for(1000);
  // 6020 + 1000 = 7020 ms is frame 351, and 351 * 200 / 500 = 140.4 gives 140. The tick moves the
  // slider again now that no drag holds it.
  EXPECT_EQ(view.slider, 140);
  EXPECT_FALSE(transport.seek_pending());

  // A click on the track while paused seeks once too, and the player stays paused.
  transport.toggle_pause();
  view.drag_slider(40);
  view.button_down = false;
  // The button is already up, so this first tick makes the seek: 40 * 10000 / 200 = 2000 ms. The
  // second tick must not add the time that has passed.
  run_for(50);
  EXPECT_EQ(player.position_ms(), 2000);
  run_for(50);
  EXPECT_EQ(player.position_ms(), 2000);
}

// From 3000 ms the keys use the default steps: -500 gives 2500, -5000 is held at 0, +5000 gives
// 5000. The position is right without a tick, so the step keys act at once and do not wait as the
// slider does.
TEST_F(TransportTest, KeysFollowTheButtonsAndTheState) {
  transport.key_down(TransportKey::Pause, false);
  EXPECT_EQ(session.playback, PlaybackState::Ready) << "ESC in the ready state does nothing though PAUSE is enabled";
  transport.key_down(TransportKey::Play, false);
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  transport.key_down(TransportKey::Pause, false);
  EXPECT_EQ(session.playback, PlaybackState::Paused);
  transport.key_down(TransportKey::Pause, false);
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  run_for(3000);
  transport.key_down(TransportKey::SecondStepBack, false);
  EXPECT_EQ(player.position_ms(), 2500);
  transport.key_down(TransportKey::StepBack, false);
  EXPECT_EQ(player.position_ms(), 0);
  transport.key_down(TransportKey::StepForward, false);
  EXPECT_EQ(player.position_ms(), 5000);
  transport.key_down(TransportKey::Stop, false);
  EXPECT_EQ(session.playback, PlaybackState::Ready);

  // No file: the controls are disabled and the keys do nothing.
  session.reset_file_state();
  transport.key_down(TransportKey::Play, false);
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_FALSE(play_line.running());
}

// PLAY, STOP, PAUSE, the step buttons and the slider act in every state with a file and in none
// without; the view shows it, and the keys of the buttons follow it.
TEST_F(TransportTest, ControlsAreEnabledInEveryStateWithAFileAndTheirKeysFollow) {
  struct Case {
    const char* name;
    std::function<void()> reach;
    PlaybackState state;
    bool enabled;
  };
  const Case cases[] = {
      {"ready", [&] {}, PlaybackState::Ready, true},
      {"playing", [&] { transport.press_play(); }, PlaybackState::Playing, true},
      {"paused", [&] { transport.press_play(); transport.press_pause(); }, PlaybackState::Paused, true},
      {"stopped", [&] { transport.press_play(); transport.press_stop(); }, PlaybackState::Ready, true},
      {"no file", [&] { session.reset_file_state(); }, PlaybackState::NoFile, false},
      {"no file after playing", [&] { transport.press_play(); session.reset_file_state(); }, PlaybackState::NoFile,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before may have ended without a file, so each one is brought back to the ready state
    // before its own steps run.
    transport.set_ready();
    c.reach();
    ASSERT_EQ(session.playback, c.state);
    EXPECT_EQ(view.enabled, c.enabled) << "the view shows it";
    for (TransportControl control :
         {TransportControl::Play, TransportControl::Stop, TransportControl::Pause, TransportControl::Forward,
          TransportControl::Back, TransportControl::SecondBack, TransportControl::Slider}) {
      EXPECT_EQ(transport.model().control_enabled(control), c.enabled) << static_cast<int>(control);
    }
    transport.key_down(TransportKey::StepForward, false);
    // The forward step shows in different places: in the ready state it moves the page, while
    // playing or paused it moves the player. Either one counts as the key having acted, and
    // without a file both have to stay at 0.
    EXPECT_EQ(session.view.first_frame != 0 || player.position_ms() != 0, c.enabled) << "the forward step's key";
    transport.key_down(TransportKey::Stop, false);
    EXPECT_EQ(session.playback, c.enabled ? PlaybackState::Ready : PlaybackState::NoFile) << "the STOP key";
  }
}

TEST_F(TransportTest, VJumpsBackToTheLastVerticalLine) {
  // A vertical line is a mark in column 0 of the drawing, here at frame 100, which is 2000 ms.
  session.drawing[100][0] = 3;
  struct Case {
    int at_ms;
    bool alt, line_show;
    int expected_ms;
  };
  // From 3000 the jump goes back to the line, and on the line at 2000 it stays there. At 1990 the
  // line is still ahead, so nothing moves. With Alt, or with the lines hidden, the key leaves the
  // position alone.
  for (const Case& c : {Case{3000, false, true, 2000}, Case{2000, false, true, 2000}, Case{1990, false, true, 1990},
                        Case{3000, true, true, 3000}, Case{3000, false, false, 3000}}) {
    session.tool_switches.line_show = c.line_show;
    playing_at(c.at_ms);
    transport.key_down(TransportKey::JumpToLine, c.alt);
    EXPECT_EQ(player.position_ms(), c.expected_ms) << c.at_ms << (c.alt ? " Alt" : "") << (c.line_show ? "" : " hidden");
    transport.press_stop();
  }
  // Paused: the jump keeps the player paused.
  session.tool_switches.line_show = true;
  playing_at(4000);
  transport.toggle_pause();
  transport.jump_to_line();
  clock.advance_ms(500);
  // Half a second has passed on the clock since the jump, and a player that had started again
  // would be at 2500.
  EXPECT_EQ(player.position_ms(), 2000);
}

TEST_F(TransportTest, StepButtonsTakeTheirStepsFromTheMenu) {
  transport.set_step_ms(TransportStep::Forward, 1500);  // from an edited settings file
  transport.set_step_ms(TransportStep::Back, -10000);
  EXPECT_EQ(view.captions[0], "+1 s");
  EXPECT_EQ(view.captions[1], "-10 s");
  EXPECT_EQ(view.captions[2], "-0.5 s");
  // 1500 ms is not one of the menu's choices, so the last item is the one checked, although the
  // button goes on stepping by 1.5 s.
  EXPECT_EQ(step_menu_item(std::abs(transport.model().step_ms(TransportStep::Forward))), 50000);
  EXPECT_EQ(step_menu_item(500), 500);
  transport.press_step(TransportStep::Forward);
  EXPECT_EQ(session.view.first_frame, 75) << "1.5 s in frames";
  transport.choose_step(TransportStep::SecondBack, 3000);
  // The menu's 3000 has no sign and gets the button's direction, unlike the two values set at the
  // top, which are stored as given.
  EXPECT_EQ(transport.model().step_ms(TransportStep::SecondBack), -3000);
  EXPECT_EQ(view.captions[2], "-3 s");
}

TEST_F(TransportTest, PlayOfAFileThatVanishedStaysReadyWithAMessage) {
  // The file is removed after the setup made the transport ready, so the failure first shows when
  // PLAY tries to open it. The state and the line must be left as if PLAY had not been pressed.
  std::filesystem::remove(wav);
  transport.press_play();
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_FALSE(play_line.running());
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_NE(messages.texts()[0].find(wav), std::string::npos);
}

TEST_F(TransportTest, ResetEndsPlaybackSilencesNotesAndDisablesTheControls) {
  playing_at(0);
  run_for(1000);
  ASSERT_EQ(view.time, "1.0 s");
  ASSERT_EQ(view.slider, 20);
  // Marks a note as sounding by hand, as no mark is drawn. The 27 ends as note 60: columns are 33
  // below their notes, as column 30 and note 63 are in the test of the drawn notes.
  session.midi.sounding[0][0] = 27;
  session.reset_file_state();
  EXPECT_EQ(session.playback, PlaybackState::NoFile);
  EXPECT_FALSE(play_line.running());
  EXPECT_FALSE(player.is_open());
  // The whole list is compared, so the reset has to end this one note and send nothing besides.
  EXPECT_EQ(midi.messages, std::vector<std::uint32_t>{sonarod::platform::pack_short_message(0x80, 60, 0)});
  EXPECT_EQ(view.caption, "SonaroD");
  EXPECT_FALSE(view.enabled);
  EXPECT_EQ(view.time, "0.0 s");
  EXPECT_EQ(view.slider, 0);
}

TEST_F(TransportTest, DrawnNotesFollowPlaybackPauseAndSeek) {
  // A long mark in column 30 and a short one in column 40 starting at frame 148.
  for (int f = 100; f <= 150; ++f) session.drawing[f][30] = 1;
  for (int f = 148; f <= 160; ++f) session.drawing[f][40] = 2;
  // 2980 ms is frame 149. The mark in column 30 began 49 frames earlier and is not started in the
  // middle; the one in column 40 began one frame earlier and is. Its value 2 gives the channel in
  // 0x92, and 40 + 33 gives note 73.
  playing_at(2980);  // frame 149: inside both marks
  EXPECT_EQ(midi.messages, std::vector<std::uint32_t>{sonarod::platform::pack_short_message(0x92, 73, 127)})
      << "the seek lands in the long mark: only the young one starts";
  midi.messages.clear();

  transport.press_pause();
  // Pausing ends what sounds. Without this note-off the note would hang for as long as the pause
  // lasts.
  EXPECT_EQ(midi.messages, std::vector<std::uint32_t>{sonarod::platform::pack_short_message(0x82, 73, 0)});
  midi.messages.clear();
  run_for(100);
  EXPECT_TRUE(midi.messages.empty()) << "no notes while paused";

  transport.press_pause();
  // The 100 ms of the pause did not move the player, so this reaches 3000 ms. The young mark,
  // ended by the pause, starts again, and the long one stays silent though frame 150 is its last.
  run_for(20);  // frame 150
  EXPECT_EQ(midi.messages, std::vector<std::uint32_t>{sonarod::platform::pack_short_message(0x92, 73, 127)});
  midi.messages.clear();

  // With the pen switch up the line still moves and nothing sounds.
  session.tool_switches.pen_midi = false;
  run_for(400);
  // 400 ms are 20 frames, from 150 to 170.
  EXPECT_EQ(view.line_frame, 170);
  EXPECT_TRUE(midi.messages.empty());

  // The look-ahead plays the drawing delay_frames frames early.
  session.tool_switches.pen_midi = true;
  session.midi.delay_frames = 30;
  // With a look-ahead of 30 frames, 1400 ms is frame 70 and sounds frame 100, where the mark in
  // column 30 begins: value 1 and note 63.
  player.play(1400);  // frame 70 sounds frame 100
  run_for(0);
  // Looks at the last message alone, since the jump back may first have ended other notes.
  EXPECT_EQ(midi.messages.back(), sonarod::platform::pack_short_message(0x91, 63, 127));
  session.midi.delay_frames = 0;
}

TEST_F(TransportTest, SpeedAndPitchKeysStepWithinTheirRangesAndThePositionStaysTheRecordings) {
  struct Step {
    TransportKey key;
    bool shift;
    int speed;
    int semitones;
  };
  // The plain keys go to the next of the fixed speeds 25, 50, 60, 70, 75, 80, 90, 100, 125, 150
  // and 200, from wherever the speed is: 199 falls to 150 and 79 to 75. With Shift the speed
  // changes by one percent. Each row goes on from the one before.
  const Step steps[] = {
      {TransportKey::Faster, false, 125, 0},   {TransportKey::Faster, false, 150, 0},
      {TransportKey::Faster, false, 200, 0},   {TransportKey::Faster, false, 200, 0},  // the top stays
      {TransportKey::Slower, true, 199, 0},    {TransportKey::Slower, false, 150, 0},
      {TransportKey::NormalSpeed, false, 100, 0}, {TransportKey::Slower, false, 90, 0},
      {TransportKey::Slower, false, 80, 0},    {TransportKey::Slower, true, 79, 0},
      {TransportKey::Slower, false, 75, 0},    {TransportKey::Slower, false, 70, 0},
      {TransportKey::Slower, false, 60, 0},    {TransportKey::Slower, false, 50, 0},
      {TransportKey::Slower, false, 25, 0},    {TransportKey::Slower, false, 25, 0},   // the bottom stays
      {TransportKey::Faster, true, 26, 0},     {TransportKey::PitchUp, false, 26, 1},
      {TransportKey::PitchDown, false, 26, 0}, {TransportKey::PitchDown, false, 26, -1},
      {TransportKey::NormalPitch, false, 26, 0},
  };
  for (const Step& step : steps) {
    transport.key_down(step.key, false, step.shift);
    EXPECT_EQ(transport.speed_percent(), step.speed);
    EXPECT_EQ(transport.semitones(), step.semitones);
    EXPECT_EQ(view.shown_speed, step.speed) << "the controls show the speed";
    EXPECT_EQ(view.shown_semitones, step.semitones);
  }
  // Twenty presses from 0 would give 20; the pitch stops at 12.
  for (int i = 0; i < 20; ++i) transport.key_down(TransportKey::PitchUp, false);
  EXPECT_EQ(transport.semitones(), 12);

  // Half speed: two seconds of playing are one of the recording, on the line and the label.
  transport.set_rate(50, 0);
  playing_at(1000);
  EXPECT_EQ(player.speed(), 0.5) << "the speed chosen before playing applies when it starts";
  // 2000 ms at half speed add 1000 ms of the recording to the 1000 at the start, which is frame
  // 100.
  run_for(2000);
  EXPECT_EQ(view.line_frame, 100);
  EXPECT_EQ(view.time, "2.0 s");
  transport.set_rate(150, 0);
  run_for(1000);
  // At 150 percent, 1000 ms add 1500: from 2000 to 3500 ms, frame 175. The change of speed applies
  // from the position reached and does not rescale what was already played.
  EXPECT_EQ(view.line_frame, 175);
}

TEST_F(TransportTest, LoopKeysSetAAndBAndPlaybackGoesRoundInsideTheLoop) {
  playing_at(1000);
  run_for(1000);                                    // 2.0 s
  transport.key_down(TransportKey::LoopStart, false);
  EXPECT_EQ(session.loop, (PlaybackLoop{100, -1})) << "A alone waits for B";
  run_for(1000);                                    // 3.0 s
  const int shown_notices = notices.count(SessionChange::Shown);
  transport.key_down(TransportKey::LoopEnd, false);
  EXPECT_EQ(session.loop, (PlaybackLoop{100, 150}));
  EXPECT_GT(notices.count(SessionChange::Shown), shown_notices) << "the graph shows the loop";
  // At 3000 ms the player stands on B itself. B is the first frame outside the loop, so the
  // position goes back to A at 100 * 20 = 2000 ms.
  EXPECT_EQ(player.position_ms(), 2000) << "B at the place heard: playing goes on inside the loop, from A";
  run_for(700);
  EXPECT_EQ(view.line_frame, 135);
  // 2700 + 500 = 3200 ms is 200 past B, which comes out 200 after A: 2200 ms, frame 110.
  run_for(500);
  EXPECT_EQ(view.line_frame, 110) << "round from B to A";

  transport.key_down(TransportKey::LoopClear, false);
  EXPECT_EQ(session.loop, PlaybackLoop{});
  run_for(1000);
  EXPECT_EQ(view.line_frame, 160) << "without the loop the recording goes on past B";

  // B before A: the loop runs from there to the old A. PLAY and Enter start at A.
  transport.set_loop({300, -1});
  transport.key_down(TransportKey::LoopEnd, false);  // at frame 160
  // The key gives 160 for B while A is 300. The two are exchanged, so that the loop keeps A before
  // B.
  EXPECT_EQ(session.loop, (PlaybackLoop{160, 300}));
  transport.press_play();
  tick();
  EXPECT_EQ(player.position_ms(), 3200) << "PLAY plays from A while a loop is set";
  run_for(500);
  transport.key_down(TransportKey::PlayFromPage, false);
  EXPECT_EQ(player.position_ms(), 3200);

  // The drawing's selection: from its first to its last frame.
  session.drawing[220][10] = 3 | SelectedFlag;
  session.drawing[240][0] = 1 | SelectedFlag;
  transport.key_down(TransportKey::LoopEnd, false, true);
  // B is one past the last selected frame, so that frame 240 is still played in full.
  EXPECT_EQ(session.loop, (PlaybackLoop{220, 241}));
  EXPECT_EQ(player.position_ms(), 4400) << "outside the new loop: to its A";
  session.reset_file_state();
  EXPECT_EQ(session.loop, PlaybackLoop{}) << "a new recording starts without a loop";
}

TEST_F(TransportTest, SpaceEnterAndAClickInTheStripPlayFromWhereTheUserLooks) {
  // Page 250 at 20 ms a frame is 5000 ms. PLAY would start at 0 here; Space takes the page.
  session.view.first_frame = 250;  // the page shown in the ready state
  transport.key_down(TransportKey::PlayOrPause, false);
  ASSERT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_EQ(player.position_ms(), 5000) << "ready: Space plays from the page shown";
  transport.key_down(TransportKey::PlayOrPause, false);
  EXPECT_EQ(session.playback, PlaybackState::Paused);
  // The clock runs on during the pause, and the position after Space must still be 5000.
  clock.advance_ms(1000);
  transport.key_down(TransportKey::PlayOrPause, false);
  EXPECT_EQ(session.playback, PlaybackState::Playing);
  EXPECT_EQ(player.position_ms(), 5000);

  transport.play_from_frame(420);
  EXPECT_EQ(player.position_ms(), 8400);
  EXPECT_EQ(session.view.first_frame, 420) << "the page starts where playing starts";
  transport.play_from_frame(900);
  // Frame 900 is held at the last of the 500 frames, 499, which begins at 499 * 20 = 9980 ms.
  EXPECT_EQ(player.position_ms(), 9980) << "a click past the end plays the last frame";

  transport.press_stop();
  transport.play_from_frame(50);
  EXPECT_EQ(session.playback, PlaybackState::Playing) << "a click in the strip also starts from the ready state";
  EXPECT_EQ(player.position_ms(), 1000);
}

// Drawn notes are timed into the stream in the order the recording plays: at half speed twice as
// far apart, and on every pass of the loop at the place of that pass.
TEST_F(TransportTest, DrawnNotesAreTimedToTheSlowedRecordingRoundTheLoop) {
  // Filled in when the player makes its output, and owned by the player from then on. It is
  // checked for null after PLAY, before the loop below uses it.
  test_support::HandOutput* output = nullptr;
  // The fixture's player is built without an output of its own. This one gets an output pulled by
  // hand, so the notes can be checked by the sample they are timed to.
  sonarod::viewer::AudioPlayer streamed(clock, [&] {
    auto made = std::make_unique<test_support::HandOutput>();
    output = made.get();
    return made;
  });
  test_support::TimingMixIn mix_in;
  streamed.set_mix_in(&mix_in);
  FakeView streamed_view;
  FakePlayLine streamed_line;
  // Shares the session with the fixture's transport, but has its own player, view and line, so the
  // ticks below reach this one alone.
  Transport streamed_transport{session, streamed, streamed_view, streamed_line};
  streamed_view.transport = &streamed_transport;
  streamed_transport.set_file_name(wav);
  streamed_transport.set_ready();
  session.drawing[102][30] = 1;  // a note of one frame at 2.04 s
  streamed_transport.set_rate(50, 0);
  streamed_transport.set_loop({100, 105});
  streamed_transport.press_play();
  ASSERT_NE(output, nullptr);
  // Drops what was timed while playback started, so the passes counted below come from the ticks.
  mix_in.timed.clear();

  // A frame of 20 ms at 44100 Hz: 44100 * 0.02 = 882 samples.
  constexpr std::int64_t FrameSamples = 882;
  std::vector<std::int64_t> note_ons;
  // 60 blocks of 441 samples are 26460, exactly three rounds of 8820.
  for (int block = 0; block < 60; ++block) {
    output->pull(441);                 // 10 ms of the stream
    // The samples pulled are now counted as heard, before the tick, so the tick works from a
    // position that has moved on by this block.
    output->played = output->played + 441;
    streamed_line.tick();
    for (const auto& [frame, packed] : mix_in.timed) {
      // The mask removes the channel and keeps the kind of message, so note-offs are passed over
      // and a note-on counts whatever its channel.
      if ((packed & 0xF0) == 0x90) note_ons.push_back(frame);
    }
    mix_in.timed.clear();
  }
  // The loop is 5 frames of the recording, 10 frames (8820 samples) of the stream at half speed;
  // frame 102 is 2 recording frames into it: 3528 stream samples in, then every 8820.
  ASSERT_EQ(note_ons.size(), 3u) << "each pass of the note once";
  for (std::size_t pass = 0; pass < 3; ++pass) {
    // In samples: 2 frames * 882 * 2 for half speed = 3528, then 5 * 882 * 2 = 8820 more for each
    // pass, giving 3528, 12348 and 21168.
    EXPECT_EQ(note_ons[pass], static_cast<std::int64_t>(2 * FrameSamples * 2 + pass * 5 * FrameSamples * 2))
        << "pass " << pass;
  }
  streamed_transport.press_stop();
  // The mix-in is declared after the player and so is destroyed before it. Taking it off here
  // keeps the player from holding a pointer to an object that is gone.
  streamed.set_mix_in(nullptr);
}

}  // namespace
}  // namespace sonarod::viewer
