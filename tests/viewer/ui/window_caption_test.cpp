// The captions as the window manager reads them: _NET_WM_NAME on a real X server (Xvfb).
//
// Window managers showed "SonaroD - x.wav — SonaroD": Qt's X11 and Wayland back-ends append the
// application's display name to every caption. Offscreen windows do not format their captions
// at all, so this test runs its own X server and reads the property Qt wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/app/application_name.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/main_window.h"

namespace sonarod::viewer {
namespace {

// The window's _NET_WM_NAME as the X server holds it. The request goes through Qt's own
// connection, so the server has seen every caption Qt set before.
std::string net_wm_name(const QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return "(not on X11)";
  xcb_connection_t* connection = x11->connection();
  const auto atom_of = [connection](const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  };
  const auto cookie = xcb_get_property(connection, 0, xcb_window_t(window.winId()), atom_of("_NET_WM_NAME"),
                                       atom_of("UTF8_STRING"), 0, 1024);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (!reply) return "(no reply)";
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     std::size_t(xcb_get_property_value_length(reply.get())));
}

class WindowCaption : public ::testing::Test {
 protected:
  void SetUp() override {
    sonarod::platform::set_program_folder(program_.path());
    name_application();
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 1024;
    environment.audio_outputs = sonarod::platform::AudioOutputFactory{};
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<sonarod::platform::MidiOut>(); };
    window_ = std::make_unique<MainWindow>(*session_, environment);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    // An empty display name is never appended (every caption ends with it).
    QGuiApplication::setApplicationDisplayName({});
    QCoreApplication::setApplicationName({});
    sonarod::platform::set_program_folder({});
  }

  std::unique_ptr<Session> session_ = std::make_unique<Session>();
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  sonarod::platform::ScriptedDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(WindowCaption, IsExactlyWhatTheWindowSets) {
  EXPECT_EQ(net_wm_name(*window_), "SonaroD");
  const std::string song = recordings_.file("x.wav");
  test_support::write_wav(song, test_support::sine(440.0, 8000, 20 * 882));
  window_->open_file(song);
  EXPECT_EQ(net_wm_name(*window_), "SonaroD - x.wav");

  ASSERT_NE(window_->drawing_tool(), nullptr);
  window_->show_drawing_tool();
  EXPECT_EQ(net_wm_name(*window_->drawing_tool()), "描画ツール");
}

TEST_F(WindowCaption, KeepsTheModifiedMarkWorking) {
  window_->setWindowTitle("SonaroD - x.wav[*]");
  EXPECT_EQ(net_wm_name(*window_), "SonaroD - x.wav");
  window_->setWindowModified(true);
  EXPECT_EQ(net_wm_name(*window_), "SonaroD - x.wav*");
}

// What this test guards against, so that it can tell: with a display name, Qt appends it.
TEST_F(WindowCaption, ADisplayNameWouldBeAppended) {
  QGuiApplication::setApplicationDisplayName("SonaroD");
  window_->setWindowTitle("SonaroD - x.wav");
  EXPECT_EQ(net_wm_name(*window_), "SonaroD - x.wav \u2014 SonaroD");
}

}  // namespace
}  // namespace sonarod::viewer

// Starts a private X server (Xvfb tells its display number through a pipe once it accepts
// clients), runs the tests on it with Qt's xcb back-end, and stops it.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* xvfb = "/usr/bin/Xvfb";
  if (::access(xvfb, X_OK) != 0) {
    std::fprintf(stderr, "window caption tests: no Xvfb (scripts/install-deps installs it)\n");
    return 1;
  }
  int ready[2];
  if (::pipe(ready) != 0) return 1;
  const pid_t server = ::fork();
  if (server == 0) {
    ::close(ready[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string fd = std::to_string(ready[1]);
    ::execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24", nullptr);
    ::_exit(127);
  }
  ::close(ready[1]);
  std::string display;
  char c;
  while (::read(ready[0], &c, 1) == 1 && c != '\n') display += c;
  ::close(ready[0]);
  if (display.empty()) {
    std::fprintf(stderr, "window caption tests: Xvfb did not start\n");
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return 1;
  }
  qputenv("DISPLAY", (":" + display).c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  int status;
  {
    QApplication application(argc, argv);
    status = RUN_ALL_TESTS();
  }
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  return status;
}
