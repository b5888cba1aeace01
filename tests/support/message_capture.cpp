/*
 * Routes messages into texts_ for the object's lifetime, then reinstalls the sink saved in
 * previous_.
 */
#include "tests/support/message_capture.h"

namespace test_support {

MessageCapture::MessageCapture()
    : previous_(sonarod::platform::set_message_sink([this](const std::string& text) { texts_.push_back(text); })) {}

MessageCapture::~MessageCapture() { sonarod::platform::set_message_sink(previous_); }

}  // namespace test_support
