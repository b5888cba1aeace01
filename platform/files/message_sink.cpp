#include "platform/files/message_sink.h"

#include <cstdio>
#include <utility>

namespace sonarod::platform {
namespace {

void print_on_stderr(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

MessageSink& current_sink() {
  static MessageSink sink = print_on_stderr;
  return sink;
}

}  // namespace

MessageSink set_message_sink(MessageSink sink) {
  if (!sink) sink = print_on_stderr;
  return std::exchange(current_sink(), std::move(sink));
}

void show_message(const std::string& text) { current_sink()(text); }

}  // namespace sonarod::platform
