// Captures the texts shown to the user while it lives, instead of printing them.
#pragma once

#include <string>
#include <vector>

#include "platform/files/message_sink.h"

namespace test_support {

class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<std::string>& texts() const { return texts_; }
  void clear() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
  sonarod::platform::MessageSink previous_;
};

}  // namespace test_support
