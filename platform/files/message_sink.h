// Where the programs' messages to the user go.
//
// The core shows a fixed text where the user must know about a failure (a file that cannot be
// opened, a format that is not supported, ...). It hands the text to the current sink: the
// window shows it in a plain message box with an OK button, the command line prints it, tests
// capture it.
//
// Any thread may show a message (the readers show theirs on the analysis worker, the player on
// the UI thread) and any thread may install a sink. A message goes to the sink installed when it
// is shown; a sink that is replaced may still finish a call that began before, so whoever
// removes a sink that captures something waits for the threads that could be calling it (as the
// analysis runner joins its worker). A sink that is installed while other threads show messages
// must itself be safe to call from them.
#pragma once

#include <functional>
#include <string>

namespace sonarod::platform {

using MessageSink = std::function<void(const std::string& text)>;

// Installs `sink` and returns the one it replaces. An empty sink restores the default, which
// prints the text on standard error.
MessageSink set_message_sink(MessageSink sink);

// Shows `text` (UTF-8) to the user through the current sink.
void show_message(const std::string& text);

}  // namespace sonarod::platform
