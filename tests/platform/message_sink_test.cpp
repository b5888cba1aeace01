// Messages shown from several threads: the analysis worker's readers show theirs while the UI
// thread installs and restores the window's sink.
#include "platform/files/message_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

using sonarod::platform::MessageSink;
using sonarod::platform::set_message_sink;
using sonarod::platform::show_message;

TEST(MessageSink, AnInstalledSinkGetsTheTextAndTheDefaultComesBack) {
  std::vector<std::string> texts;
  const MessageSink before = set_message_sink([&](const std::string& text) { texts.push_back(text); });
  show_message("壊れているか途中で切れているファイルです: a.mp3");
  const MessageSink mine = set_message_sink(before);
  EXPECT_EQ(texts, std::vector<std::string>{"壊れているか途中で切れているファイルです: a.mp3"});
  ASSERT_TRUE(mine);
  mine("direct");
  EXPECT_EQ(texts.size(), 2u);
  // An empty sink stands for the default (standard error), never for "nothing".
  const MessageSink restored = set_message_sink({});
  EXPECT_TRUE(restored);
  set_message_sink(before);
}

// Every message shown by the workers reaches exactly one of the sinks the other thread keeps
// swapping, and none is lost or shown twice; ThreadSanitizer checks the sink's hand-over.
TEST(MessageSink, MessagesFromWorkersReachOneSinkWhileAnotherThreadSwapsSinks) {
  constexpr int Workers = 2;
  constexpr int MessagesPerWorker = 2000;
  constexpr int Swaps = 500;
  std::atomic<int> to_first{0};
  std::atomic<int> to_second{0};
  const MessageSink first = [&](const std::string& text) {
    if (text == "worker") to_first.fetch_add(1);
  };
  const MessageSink second = [&](const std::string& text) {
    if (text == "worker") to_second.fetch_add(1);
  };
  const MessageSink before = set_message_sink(first);
  std::latch start(Workers + 1);
  std::vector<std::thread> workers;
  for (int w = 0; w < Workers; ++w) {
    workers.emplace_back([&] {
      start.arrive_and_wait();
      for (int i = 0; i < MessagesPerWorker; ++i) show_message("worker");
    });
  }
  start.arrive_and_wait();
  for (int i = 0; i < Swaps; ++i) set_message_sink(i % 2 == 0 ? second : first);
  for (std::thread& worker : workers) worker.join();
  set_message_sink(before);
  EXPECT_EQ(to_first.load() + to_second.load(), Workers * MessagesPerWorker);
}

}  // namespace
