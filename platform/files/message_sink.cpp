#include "platform/files/message_sink.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace sonarod::platform {
namespace {

void print_on_stderr(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// The current sink, shared so that a call in progress keeps the sink it took alive while
// another thread installs the next one. The lock is held only to take or swap the pointer, never
// during a call, so a sink may show a message or install another sink itself.
struct CurrentSink {
  std::mutex mutex;
  std::shared_ptr<const MessageSink> sink = std::make_shared<const MessageSink>(print_on_stderr);
};

CurrentSink& current() {
  static CurrentSink current;
  return current;
}

}  // namespace

MessageSink set_message_sink(MessageSink sink) {
  if (!sink) sink = print_on_stderr;
  auto installed = std::make_shared<const MessageSink>(std::move(sink));
  std::shared_ptr<const MessageSink> replaced;
  {
    std::lock_guard lock(current().mutex);
    replaced = std::exchange(current().sink, std::move(installed));
  }
  return *replaced;
}

void show_message(const std::string& text) {
  std::shared_ptr<const MessageSink> sink;
  {
    std::lock_guard lock(current().mutex);
    sink = current().sink;
  }
  (*sink)(text);
}

}  // namespace sonarod::platform
