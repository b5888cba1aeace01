#include "viewer/app/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "viewer/session/session.h"
#include "viewer/ui/main_window.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;

int caught_by_earlier_handler = 0;
extern "C" void earlier_handler(int signal_number) { caught_by_earlier_handler = signal_number; }

// Before, SIGTERM and SIGINT ended the process at once (this very test program too). Now they
// arrive as received() on the event loop, and the handlers from before come back afterwards.
TEST(TerminationSignals, ArriveOnTheEventLoopAndGiveTheHandlersBack) {
  struct sigaction earlier {};
  earlier.sa_handler = &earlier_handler;
  struct sigaction original {};
  ASSERT_EQ(::sigaction(SIGINT, &earlier, &original), 0);
  {
    TerminationSignals termination;
    std::vector<int> received;
    QObject::connect(&termination, &TerminationSignals::received, [&](int number) { received.push_back(number); });
    for (int number : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(::raise(number), 0);
    EXPECT_TRUE(received.empty()) << "nothing happens inside the handler";
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 3; }, 5000));
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
  }
  caught_by_earlier_handler = 0;
  ::raise(SIGINT);
  EXPECT_EQ(caught_by_earlier_handler, SIGINT);
  ::sigaction(SIGINT, &original, nullptr);
}

class SignalClose : public ::testing::Test {
 protected:
  void SetUp() override {
    sonarod::platform::set_program_folder(program_.path());
    std::ofstream(program_.file("SonaroD.tmp")) << "fallback cache";
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 1024;
    environment.audio_outputs = sonarod::platform::AudioOutputFactory{};
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<sonarod::platform::MidiOut>(); };
    window_ = std::make_unique<MainWindow>(*session_, environment);
    // As main() connects them.
    QObject::connect(&signals_, &TerminationSignals::received, window_.get(), [this] { window_->close_unattended(); });
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    sonarod::platform::set_program_folder({});
  }

  std::unique_ptr<Session> session_ = std::make_unique<Session>();
  test_support::ScratchFolder program_;
  sonarod::platform::ScriptedDialogs dialogs_;
  TerminationSignals signals_;
  std::unique_ptr<MainWindow> window_;
};

// SIGTERM left SonaroD.tmp behind, deleted only on a normal close. It now closes the window as
// its close box does (the fallback cache deleted), and nobody is asked anything.
TEST_F(SignalClose, SigtermClosesTheWindowAsANormalCloseWould) {
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 5000));
  EXPECT_FALSE(fs::exists(program_.file("SonaroD.tmp")));
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(dialogs_.informations.empty());
  EXPECT_TRUE(dialogs_.save_requests.empty());
}

// A signal while a dialog is open (here the MIDI settings) ends the dialog as cancelled, then
// closes the window from the main loop, not from under the dialog's code.
TEST_F(SignalClose, ADialogThatIsOpenEndsFirst) {
  QTimer::singleShot(0, [] { ::raise(SIGINT); });
  window_->show_midi_settings();  // returns once the dialog has ended
  EXPECT_TRUE(window_->isVisible()) << "the window closes only after the dialog's loop ended";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 5000));
  EXPECT_FALSE(fs::exists(program_.file("SonaroD.tmp")));
  EXPECT_TRUE(dialogs_.messages.empty());
}

}  // namespace
}  // namespace sonarod::viewer
