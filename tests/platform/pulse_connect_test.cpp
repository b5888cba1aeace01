// Connecting to the sound server never holds up the thread that starts playback: the output
// answers at once and connects on the client library's thread.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "platform/media/pulse_audio_output.h"
#include "tests/support/scratch_folder.h"

namespace {

using namespace std::chrono_literals;

// A generous bound for calls that must return at once: only against hanging for ever.
constexpr auto Hanging = 10s;

// Points the client library at `address` while it lives.
class ServerAddress {
 public:
  explicit ServerAddress(const std::string& address) {
    if (const char* before = std::getenv("PULSE_SERVER")) saved_ = before, had_ = true;
    ::setenv("PULSE_SERVER", address.c_str(), 1);
  }
  ~ServerAddress() {
    if (had_) ::setenv("PULSE_SERVER", saved_.c_str(), 1); else ::unsetenv("PULSE_SERVER");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// A unix socket that takes connections (the kernel completes them) but never says a word: a
// server that hangs.
class SilentServer {
 public:
  explicit SilentServer(const std::string& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    listening_ = fd_ >= 0 && path.size() < sizeof(address.sun_path) &&
                 ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd_, 8) == 0;
  }
  ~SilentServer() { close(); }
  bool listening() const { return listening_; }
  // Closing the listening socket resets the connections it never accepted.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool listening_ = false;
};

// The output learns of a failure on the client library's thread and has no way to tell; this
// looks until it has, within a bound that only keeps a broken output from hanging the test.
bool turns_failed(const sonarod::platform::AudioOutput& output) {
  const auto deadline = std::chrono::steady_clock::now() + Hanging;
  while (!output.failed() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return output.failed();
}

// A sound server address whose socket accepts connections and never answers.
class PulseAudioOutputOnASilentServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.listening()) << socket; }
  test_support::ScratchFolder folder;
  const std::string socket = folder.file("native");
  SilentServer server{socket};
  ServerAddress address{"unix:" + socket};
};

TEST_F(PulseAudioOutputOnASilentServer, StartAnswersAtOnceWhileTheServerDoesNotAnswer) {
  auto output = sonarod::platform::make_pulse_audio_output();
  std::promise<void> rendered;
  bool pulled = false;
  // The call that starts playback runs on a thread of its own only so that this test sees it
  // hang instead of hanging itself.
  auto started = std::async(std::launch::async, [&] {
    return output->start(2, [&](float*, int) {
      if (!pulled) rendered.set_value();
      pulled = true;
    });
  });
  const bool answered = started.wait_for(Hanging) == std::future_status::ready;
  if (!answered) server.close();  // lets the hanging start() fail, so the test can end
  ASSERT_TRUE(answered) << "start() waited for the server";
  EXPECT_TRUE(started.get()) << "a connection under way is no failure";
  EXPECT_TRUE(output->connecting());
  EXPECT_FALSE(output->failed());
  EXPECT_EQ(output->played_frames(), 0) << "nothing is heard while connecting";
  // Stopping while the connection is under way does not wait for the server either; nothing was
  // pulled.
  auto stopped = std::async(std::launch::async, [&] { output->stop(); });
  ASSERT_EQ(stopped.wait_for(Hanging), std::future_status::ready) << "stop() waited for the server";
  EXPECT_FALSE(output->connecting());
  EXPECT_EQ(rendered.get_future().wait_for(0s), std::future_status::timeout);
}

// A server that hangs up before it ever answered was never reached: the player runs on its clock
// without telling the user that a connection was lost.
TEST_F(PulseAudioOutputOnASilentServer, AServerThatHangsUpBeforeAnsweringWasNeverReached) {
  auto output = sonarod::platform::make_pulse_audio_output();
  bool pulled = false;
  auto started = std::async(std::launch::async, [&] { return output->start(2, [&](float*, int) { pulled = true; }); });
  const bool answered = started.wait_for(Hanging) == std::future_status::ready;
  server.close();
  ASSERT_TRUE(answered);
  ASSERT_TRUE(started.get());
  EXPECT_TRUE(turns_failed(*output));
  EXPECT_TRUE(output->failed_unreached());
  EXPECT_FALSE(output->connecting());
  EXPECT_EQ(output->played_frames(), 0);
  output->stop();
  EXPECT_FALSE(pulled);
}

// No server at that address: the output says so, at once or through failed(), never as a
// connection under way for ever, and it never pulls.
TEST(PulseAudioOutput, NoServerAtTheAddressIsAFailure) {
  test_support::ScratchFolder folder;
  ServerAddress address("unix:" + folder.file("nobody-here"));
  auto output = sonarod::platform::make_pulse_audio_output();
  bool pulled = false;
  auto started = std::async(std::launch::async, [&] { return output->start(2, [&](float*, int) { pulled = true; }); });
  ASSERT_EQ(started.wait_for(Hanging), std::future_status::ready);
  if (started.get()) {
    EXPECT_TRUE(turns_failed(*output));
    EXPECT_TRUE(output->failed_unreached());
  }
  EXPECT_FALSE(output->connecting());
  output->stop();
  EXPECT_FALSE(pulled);
}

}  // namespace
