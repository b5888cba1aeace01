// The viewer's MIDI use: start-up messages, programs, silencing, and the drawn-note player.
#include "viewer/playback/midi.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstring>

#include "platform/audio/midi_out.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

using sonarod::platform::pack_short_message;
using Messages = std::vector<std::uint32_t>;

std::uint32_t note_on(int ch, int col, int velocity = 127) {
  return pack_short_message(0x90 + ch, col + 33, velocity);
}
std::uint32_t note_off(int ch, int col) { return pack_short_message(0x80 + ch, col + 33, 0); }

class MidiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open_midi(session, &recorder));
    recorder.messages.clear();
  }
  void TearDown() override { close_midi(session); }
  // Marks `code` in column `col` from frame `first` to `last`.
  void mark(int col, int first, int last, std::uint8_t code) {
    for (int f = first; f <= last; ++f) session.drawing[f][col] = code;
  }
  Messages take() { return std::exchange(recorder.messages, {}); }

  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;
  sonarod::platform::MidiRecorder recorder;
};

TEST_F(MidiTest, OpeningSetsEveryChannelToFullVolumeAndProgramZero) {
  sonarod::platform::MidiRecorder fresh;
  session.midi.velocity[4] = 3;
  session.midi.program[4] = 9;
  session.midi.delay_frames = 12;
  ASSERT_TRUE(open_midi(session, &fresh));
  Messages expected;
  for (int ch = 0; ch <= 8; ++ch) {
    expected.push_back(pack_short_message(0xB0 + ch, 7, 127));
    expected.push_back(pack_short_message(0xB0 + ch, 39, 127));
  }
  EXPECT_EQ(fresh.messages, expected);
  EXPECT_EQ(session.midi.velocity[4], 127);
  EXPECT_EQ(session.midi.program[4], 0);
  EXPECT_EQ(session.midi.delay_frames, 0);

  // No device: MIDI is off for good and nothing is sent anywhere.
  EXPECT_FALSE(open_midi(session, nullptr));
  EXPECT_FALSE(session.midi.opened);
  session.midi.sounding[0][0] = 27;
  midi_off(session);
  set_midi_program(session);
  mark(30, 0, 5, 1);
  play_drawn_notes(session, 0);
  EXPECT_EQ(fresh.messages.size(), expected.size());
  EXPECT_EQ(session.midi.sounding[1][0], 0);
}

TEST_F(MidiTest, MidiOffSilencesSoundingNotesOnlyAndProgramsGoOutClamped) {
  midi_off(session);
  EXPECT_TRUE(take().empty()) << "all slots free: nothing to send";

  session.midi.sounding[0][0] = 2;
  session.midi.sounding[0][5] = 75;
  session.midi.sounding[8][7] = 27;
  midi_off(session);
  EXPECT_EQ(take(), (Messages{note_off(0, 2), note_off(0, 75), note_off(8, 27)}));
  for (const auto& channel : session.midi.sounding) {
    for (int slot : channel) EXPECT_EQ(slot, 0);
  }
  EXPECT_EQ(note_off(0, 2), pack_short_message(0x80, 35, 0)) << "column 2 is note 35";
  EXPECT_EQ(note_off(0, 75), pack_short_message(0x80, 108, 0)) << "column 75 is note 108";

  for (int ch = 0; ch <= 8; ++ch) session.midi.program[ch] = ch;
  session.midi.program[3] = 300;  // from an edited drawing file
  set_midi_program(session);
  const Messages programs = take();
  ASSERT_EQ(programs.size(), 9u);
  EXPECT_EQ(programs[1], pack_short_message(0xC1, 1));
  EXPECT_EQ(programs[3], pack_short_message(0xC3, 127));
  for (int ch = 0; ch <= 8; ++ch) session.midi.program[ch] = 0;
}

TEST_F(MidiTest, MarksOnTheFirstThreeFramesStartAtOnce) {
  mark(27, 0, 40, 1);
  play_drawn_notes(session, 2);  // the first tick came late: frames 0 and 1 were skipped
  EXPECT_EQ(take(), Messages{note_on(1, 27)});
  play_drawn_notes(session, 3);
  EXPECT_TRUE(take().empty()) << "already sounding";
  EXPECT_EQ(session.midi.sounding[1][0], 27);
}

TEST_F(MidiTest, ColourPairsShareAChannelAndKeepTheNoteSounding) {
  mark(40, 10, 12, 3);
  mark(40, 13, 15, 11);  // the pair of colour 3
  play_drawn_notes(session, 10);
  EXPECT_EQ(take(), Messages{note_on(3, 40)});
  play_drawn_notes(session, 13);
  EXPECT_TRUE(take().empty()) << "same channel: neither stopped nor restarted";
  play_drawn_notes(session, 16);
  EXPECT_EQ(take(), Messages{note_off(3, 40)});
}

TEST_F(MidiTest, ColourChangeStopsTheOldChannelAndStartsTheNewInOneTick) {
  mark(40, 10, 12, 2);
  mark(40, 13, 15, 4 | SelectedFlag);  // selected marks play like the others
  play_drawn_notes(session, 10);
  take();
  play_drawn_notes(session, 13);
  EXPECT_EQ(take(), (Messages{note_off(2, 40), note_on(4, 40)}));
}

TEST_F(MidiTest, NineColumnsOnOneChannelSoundTheLowestEight) {
  for (int col = 10; col <= 18; ++col) mark(col, 20, 25, 5);
  play_drawn_notes(session, 20);
  const Messages sent = take();
  ASSERT_EQ(sent.size(), 8u);
  EXPECT_EQ(sent.front(), note_on(5, 10));
  EXPECT_EQ(sent.back(), note_on(5, 17));
  play_drawn_notes(session, 21);
  EXPECT_TRUE(take().empty()) << "column 18 is still new, but no slot is free";
}

TEST_F(MidiTest, ANoteStartsOnlyWithinThreeFramesOfItsBeginning) {
  struct Case {
    int first_tick;
    bool starts;
  };
  for (const Case& c : {Case{100, true}, Case{102, true}, Case{103, false}, Case{150, false}}) {
    std::memset(session.midi.sounding, 0, sizeof session.midi.sounding);
    mark(50, 100, 200, 6);
    play_drawn_notes(session, c.first_tick);
    EXPECT_EQ(take().size(), c.starts ? 1u : 0u) << "first tick at frame " << c.first_tick;
  }
}

TEST_F(MidiTest, VelocityAndCodesFromFilesNeverLeaveTheirRanges) {
  session.midi.velocity[1] = -5;
  session.midi.velocity[2] = 300;
  mark(30, 5, 6, 1);
  mark(31, 5, 6, 2);
  mark(32, 5, 6, 0x1F);  // no colour of the palette: ignored
  mark(33, 5, 6, 0x3F);
  mark(34, 5, 6, 17);
  play_drawn_notes(session, 5);
  EXPECT_EQ(take(), (Messages{note_on(1, 30, 0), note_on(2, 31, 127)}));
  session.midi.velocity[1] = session.midi.velocity[2] = 127;

  // Beyond the drawing layer (a look-ahead past the last frame): every note ends, nothing else.
  play_drawn_notes(session, FrameCapacity + 5);
  EXPECT_EQ(take(), (Messages{note_off(1, 30), note_off(2, 31)}));
  play_drawn_notes(session, -1);
  EXPECT_TRUE(take().empty());
}

// The click's schedule: every rhythm line ticks at its frame, the downbeats (every numerator-th line
// from the first) on the high wood block, the others on the low one, each ended ClickFrames later;
// without a metre kept every line ticks alike; lines of other colours never.
TEST_F(MidiTest, TheClickTicksOnTheRhythmLinesWithTheDownbeatsAccented) {
  session.recording.frame_count = 200;
  for (int f : {10, 35, 60, 85, 110, 135, 160}) session.drawing[f][common::LineColumn] = 4;
  session.drawing[50][common::LineColumn] = 6;
  session.drawing_metre = {3, 2, false, 4};
  const auto on = [](int note, int velocity) { return pack_short_message(0x99, note, velocity); };
  const auto off = [](int note) { return pack_short_message(0x89, note, 0); };
  std::vector<std::pair<int, Messages>> heard;
  for (int f = 0; f < 200; ++f) {
    play_click(session, f);
    if (Messages messages = take(); !messages.empty()) heard.push_back({f, messages});
  }
  const std::vector<std::pair<int, Messages>> expected{
      {10, {on(ClickDownbeatNote, 120)}}, {12, {off(ClickDownbeatNote)}}, {35, {on(ClickBeatNote, 90)}},
      {37, {off(ClickBeatNote)}},         {60, {on(ClickBeatNote, 90)}},  {62, {off(ClickBeatNote)}},
      {85, {on(ClickDownbeatNote, 120)}}, {87, {off(ClickDownbeatNote)}}, {110, {on(ClickBeatNote, 90)}},
      {112, {off(ClickBeatNote)}},        {135, {on(ClickBeatNote, 90)}}, {137, {off(ClickBeatNote)}},
      {160, {on(ClickDownbeatNote, 120)}}, {162, {off(ClickDownbeatNote)}},
  };
  EXPECT_EQ(heard, expected);

  // No metre kept: every line of any colour is a beat.
  session.drawing_metre = {};
  EXPECT_EQ(click_note_of_frame(session, 10), ClickBeatNote);
  EXPECT_EQ(click_note_of_frame(session, 50), ClickBeatNote);
  EXPECT_EQ(click_note_of_frame(session, 11), 0);
  EXPECT_EQ(click_note_of_frame(session, -3), 0);
  EXPECT_EQ(click_note_of_frame(session, 250), 0) << "past the recording";
  // A closed output sends nothing.
  close_midi(session);
  play_click(session, 10);
  EXPECT_TRUE(take().empty());
}

}  // namespace
}  // namespace sonarod::viewer
