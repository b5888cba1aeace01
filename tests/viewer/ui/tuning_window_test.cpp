// The window shows the open recording's tuning, offers to analyse it at its own reference pitch, and
// analyses at the reference chosen in the View menu, remembered in the settings file.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/tuning_status.h"
#include "viewer/ui/view_menu.h"

namespace sonarod::viewer {
namespace {

// Both folders are scratch folders, so a test reads and writes its own SonaroD.ini. The session
// belongs to the fixture rather than to the window, so it lives on when a test starts a second
// window.
class TuningWindow : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_program_folder(program_.path()); }
  void TearDown() override {
    // The window goes first, so whatever its destructor does still finds the scratch folder set as
    // the program folder.
    window_.reset();
    platform::set_program_folder({});
  }

  MainWindow& start() {
    // Assigning the new window alone would build it while the old one still exists. The reset
    // ensures that two windows never share the session, and it leaves references from an earlier
    // start() dangling.
    window_.reset();
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 1024;
    environment.clock = &clock_;
    environment.audio_outputs = platform::AudioOutputFactory{};
    // The factory gives a null output for every name, so no MIDI device is opened.
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<platform::MidiOut>(); };
    window_ = std::make_unique<MainWindow>(session, environment);
    return *window_;
  }

  // A few harmonic notes `cents` from A4 = 440 Hz.
  std::string tune(const std::string& name, double cents) {
    std::vector<std::int16_t> samples;
    for (int note : {60, 64, 67, 69, 72, 76}) {
      // Note 69 with 38 cents gives 440 × 2^(38/1200), about 449.8 Hz, the reference the first
      // test expects.
      const double hz = 440.0 * std::exp2((note - 69) / 12.0 + cents / 1200.0);
      for (int n = 0; n < 22050; ++n) {
        double value = 0.0;
        for (int h = 1; h <= 4; ++h) value += std::sin(2.0 * std::numbers::pi * h * hz * n / 44100.0) / h;
        // The harmonics' weights sum to at most 1 + 1/2 + 1/3 + 1/4, about 2.08, so a sample stays
        // below 12,500 and fits 16 bits.
        samples.push_back(static_cast<std::int16_t>(std::lround(6000.0 * value)));
      }
    }
    const std::string path = recordings_.file(name);
    test_support::write_wav(path, samples);
    return path;
  }

  // A file that cannot be opened gives an empty string, so a search in it fails instead of
  // throwing.
  std::string settings_text() {
    std::ifstream file(program_.file("SonaroD.ini"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  // Bound to the object above, so it must be declared after owned_session_.
  Session& session = *owned_session_;
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  platform::ScriptedDialogs dialogs_;
  platform::ManualClock clock_;
  // Declared last and so destroyed first, before the session, dialogs and clock it was given.
  std::unique_ptr<MainWindow> window_;
};

TEST_F(TuningWindow, ShowsTheTuningAndAnalysesAtItsOwnReferenceWithOneClick) {
  MainWindow& window = start();
  const std::string sharp = tune("sharp.wav", 38.0);
  window.open_file(sharp);
  ASSERT_EQ(session.playback, PlaybackState::Ready);
  ASSERT_TRUE(session.recording.tuning_cents.has_value());
  // Taken from the measured tuning, not from the 38 cents put in, so the comparison after the
  // click can be exact.
  const ReferencePitch own = ReferencePitch::from_cents(*session.recording.tuning_cents);
  EXPECT_NEAR(own.hz(), 449.8, 0.3);
  TuningStatus& status = *window.tuning_status();
  EXPECT_EQ(status.text(),
            QString("チューニング +38 セント (A4 = %1 Hz)").arg(QString::fromStdString(reference_text(own))));
  EXPECT_TRUE(session.recording.reference.standard()) << "the default stays 440 Hz";
  ASSERT_FALSE(status.offer_button()->isHidden()) << "38 cents off: the offer shows";

  status.offer_button()->click();
  // Nothing waits between the click and this check, so the new analysis must be finished when
  // click() returns.
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_EQ(session.recording.reference, own);
  EXPECT_TRUE(status.offer_button()->isHidden());
  EXPECT_TRUE(status.text().endsWith(QString(", 解析は A4 = %1 Hz").arg(QString::fromStdString(reference_text(own)))))
      << status.text().toStdString();
  EXPECT_EQ(window.view_menu().reference_choice(), ReferenceChoice{}) << "the offer is for this recording only";

  // An in-tune recording shows its tuning without an offer.
  window.open_file(tune("in-tune.wav", 2.0));
  EXPECT_TRUE(status.text().startsWith("チューニング +2 セント")) << status.text().toStdString();
  EXPECT_TRUE(status.offer_button()->isHidden());
  // The reference accepted for the first recording must not carry over to the next one opened.
  EXPECT_TRUE(session.recording.reference.standard());
}

TEST_F(TuningWindow, TheViewMenusReferenceAnalysesAgainAndIsRemembered) {
  MainWindow& window = start();
  const std::string flat = tune("flat.wav", -25.0);
  window.open_file(flat);
  ASSERT_TRUE(session.recording.reference.standard());

  window.view_menu().reference_action(ReferenceChoice{true, {}})->trigger();
  EXPECT_EQ(session.playback, PlaybackState::Ready);
  EXPECT_NEAR(session.recording.reference.cents(), -25.0, 1.0) << "analysed again at the recording's own";
  EXPECT_TRUE(window.tuning_status()->offer_button()->isHidden());

  // 4150 stands for 415 Hz, about 101 cents below 440 Hz and so some 76 cents from this
  // recording's −25.
  window.view_menu().reference_action(ReferenceChoice{false, ReferencePitch{4150}})->trigger();
  EXPECT_EQ(session.recording.reference, ReferencePitch{4150});
  EXPECT_FALSE(window.tuning_status()->offer_button()->isHidden()) << "415 Hz is far from the recording's own";

  // Back to the recording's own reference before saving, so the file must hold the last choice and
  // not the fixed pitch.
  window.view_menu().reference_action(ReferenceChoice{true, {}})->trigger();
  window.save_settings();
  EXPECT_NE(settings_text().find("Reference=auto\n"), std::string::npos) << settings_text();

  // At the next start the choice is the remembered one, and openings take it.
  MainWindow& again = start();
  // The second start() destroyed the first window, so only `again` may be used from here on.
  EXPECT_EQ(again.view_menu().reference_choice(), (ReferenceChoice{true, {}}));
  EXPECT_TRUE(again.view_menu().reference_action(ReferenceChoice{true, {}})->isChecked());
  again.open_file(flat);
  EXPECT_NEAR(session.recording.reference.cents(), -25.0, 1.0);
}

}  // namespace
}  // namespace sonarod::viewer
