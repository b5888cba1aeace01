// The MIDI settings dialog: preview notes, velocity changes, and what showing and hiding do.
#include "viewer/ui/midi_settings_dialog.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QTimer>
#include <QSlider>
#include <QSpinBox>
#include <cstring>

#include "platform/audio/midi_out.h"
#include "viewer/session/session.h"
#include "viewer/playback/midi.h"

namespace sonarod::viewer {
namespace {

using sonarod::platform::pack_short_message;
using Messages = std::vector<std::uint32_t>;

// Each entry gets a colour no other entry has, such as (30, 225, 21) for 3 and (110, 145, 77) for
// 11, so a swatch that shows the wrong entry cannot pass by chance.
std::array<QColor, 16> test_palette() {
  std::array<QColor, 16> colours;
  for (int i = 0; i < 16; ++i) colours[std::size_t(i)] = QColor(i * 10, 255 - i * 10, 7 * i);
  return colours;
}

// The session plays into a recorder instead of a device, so the tests compare the exact messages
// the dialog causes and their order. Close the output in TearDown, while the recorder still
// exists: members are destroyed in reverse order, so the recorder goes before the session that was
// opened on it.
class MidiSettingsDialogTest : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  void SetUp() override {
    std::memset(session.midi.sounding, 0, sizeof session.midi.sounding);
    open_midi(session, &midi);
    // Drops whatever opening the output sent, so the first take() sees only what the test caused.
    midi.messages.clear();
  }
  void TearDown() override {
    close_midi(session);
    session.midi.delay_frames = 0;
  }
  // Empties the recorder as it reads, so each call returns just the messages sent since the last
  // one.
  Messages take() { return std::exchange(midi.messages, {}); }

  sonarod::platform::MidiRecorder midi;
  // Stands in for the pen's MIDI switch, which the dialog reads and sets through the two callbacks
  // below. It is declared before the dialog so that it outlives them.
  bool pen_midi = true;
  MidiSettingsDialog dialog{
      session, test_palette(), {[this] { return pen_midi; }, [this](bool down) { pen_midi = down; }}};
};

// The dialog applies every change at once; its button closes it, inside the dialog and whole.
TEST_F(MidiSettingsDialogTest, TheCloseButtonClosesTheDialog) {
  QPushButton* close = dialog.close_button();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QString::fromUtf8("閉じる"));
  EXPECT_TRUE(dialog.rect().contains(close->geometry()));
  EXPECT_GE(close->width(), close->fontMetrics().horizontalAdvance(close->text()));
  bool shown_while_running = false;
  // exec() blocks in its own event loop, so the click has to be queued beforehand. If the button
  // did not close the dialog, exec() would never return and the test would hang.
  QTimer::singleShot(0, &dialog, [&] {
    shown_while_running = dialog.isVisible();
    close->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(shown_while_running);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MidiSettingsDialogTest, SwatchesShowTheTwoColoursOfEachChannel) {
  const auto colours = test_palette();
  EXPECT_EQ(dialog.windowTitle(), QString("MIDI の設定"));
  // Swatches come in pairs: for k = 3, swatch 6 shows colour 3 and swatch 7 shows colour 11.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(dialog.colour_swatch(2 * k)->palette().color(QPalette::Window), colours[std::size_t(k)]);
    EXPECT_EQ(dialog.colour_swatch(2 * k + 1)->palette().color(QPalette::Window), colours[std::size_t(k + 8)]);
  }
}

TEST_F(MidiSettingsDialogTest, ShowingSilencesDrawnNotesTurnsPenMidiOffAndSetsTheControlsQuietly) {
  session.midi.sounding[3][0] = 40;
  session.midi.program[2] = 19;
  session.midi.velocity[5] = 64;
  session.midi.delay_frames = 7;
  dialog.show();
  EXPECT_FALSE(pen_midi);
  // The single message is the note-off for the entry set above: 40 on channel 3 goes out as note
  // 73, an offset of 33.
  EXPECT_EQ(take(), Messages{pack_short_message(0x83, 73, 0)}) << "setting the controls previews nothing";
  EXPECT_EQ(dialog.program_spin_box(2)->value(), 19);
  EXPECT_EQ(dialog.velocity_slider(5)->value(), 64);
  EXPECT_EQ(dialog.look_ahead_spin_box()->value(), 7);
  EXPECT_FALSE(dialog.preview_timer().isActive());

  dialog.look_ahead_spin_box()->setValue(12);
  EXPECT_EQ(session.midi.delay_frames, 7) << "the look-ahead waits for the window to hide";
  dialog.hide();
  EXPECT_TRUE(pen_midi);
  EXPECT_EQ(session.midi.delay_frames, 12);
  const Messages programs = take();
  ASSERT_EQ(programs.size(), 9u) << "all nine programs go out even when nothing changed";
  EXPECT_EQ(programs[2], pack_short_message(0xC2, 19));
  session.midi.program[2] = 0;
  session.midi.velocity[5] = 127;
}

TEST_F(MidiSettingsDialogTest, ProgramChangePreviewsMiddleCForOneSecondFromTheFirstChange) {
  // Starts with the switch off, so hiding must restore the earlier state and not simply turn it
  // on.
  pen_midi = false;
  dialog.show();
  take();
  dialog.velocity_slider(4)->setValue(90);
  EXPECT_TRUE(take().empty()) << "a velocity change sends nothing";
  EXPECT_EQ(session.midi.velocity[4], 90);

  dialog.program_spin_box(4)->stepUp();
  // The program goes out before the note, so the preview sounds with the new program, at the
  // velocity of 90 just set.
  EXPECT_EQ(take(), (Messages{pack_short_message(0xC4, 1), pack_short_message(0x94, 60, 90)}));
  EXPECT_TRUE(dialog.preview_timer().isActive());
  const int remaining = dialog.preview_timer().remainingTime();

  // A second change within the second cuts the first preview; the timer is not restarted.
  dialog.program_spin_box(0)->stepUp();
  // Channel 4 is silenced first, then channel 0 gets its program and its note.
  EXPECT_EQ(take(), (Messages{pack_short_message(0x84, 60, 0), pack_short_message(0xC0, 1),
                              pack_short_message(0x90, 60, 127)}));
  EXPECT_LE(dialog.preview_timer().remainingTime(), remaining);
  // Called directly to save waiting for the timer. Only channel 0 still sounds, so one note-off is
  // expected.
  dialog.end_preview();  // the second is over
  EXPECT_EQ(take(), Messages{pack_short_message(0x80, 60, 0)});
  EXPECT_FALSE(dialog.preview_timer().isActive());

  dialog.hide();
  EXPECT_FALSE(pen_midi) << "the switch goes back to how it was";
  for (int ch = 0; ch <= 8; ++ch) session.midi.program[ch] = 0;
  session.midi.velocity[4] = 127;
}

}  // namespace
}  // namespace sonarod::viewer
