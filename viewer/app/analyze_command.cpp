#include "viewer/app/analyze_command.h"

#include <charconv>

#include "platform/message_sink.h"
#include <memory>

#include "viewer/session/open_recording.h"

namespace sonarod::viewer {
namespace {

constexpr const char* Usage = "usage: SonaroD --analyze [--threads N] FILE...\n";

// Brings one file to the state where a valid cache lies beside it, as opening it would.
bool analyze_one(Session& session, const std::string& path, int threads, std::ostream& out) {
  session.reset_file_state();
  LevelsOptions options;
  // The shared fallback file is of no use to a later open and may be a running viewer's cache,
  // so the command line writes only beside the recording.
  options.use_fallback_cache = false;
  options.threads = threads;
  options.progress = [&out](const std::string& text) { out << "  " << text << std::endl; };
  switch (load_levels(session.recording, path, options)) {
    case LevelsOutcome::FromCache:
      out << "  valid cache: " << session.recording.cache_path << "\n";
      return true;
    case LevelsOutcome::Analysed:
      out << "  cache written: " << session.recording.cache_path << "\n";
      return true;
    default:
      session.reset_file_state();
      return false;
  }
}

}  // namespace

int run_analyze_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  int threads = 0;  // all cores
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && argument == "--threads") {
      const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
      if (error != std::errc() || end != value.data() + value.size() || threads < 1 || threads > 1024) {
        err << "SonaroD: --threads needs a number from 1 to 1024\n" << Usage;
        return 2;
      }
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      err << "SonaroD: unknown option " << argument << "\n" << Usage;
      return 2;
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty()) {
    err << Usage;
    return 2;
  }

  const platform::MessageSink previous =
      platform::set_message_sink([&err](const std::string& text) { err << "  " << text << std::endl; });
  int failures = 0;
  const auto session = std::make_unique<Session>();
  for (const std::string& path : files) {
    out << path << std::endl;
    if (!analyze_one(*session, path, threads, out)) ++failures;
  }
  platform::set_message_sink(previous);
  return failures == 0 ? 0 : 1;
}

}  // namespace sonarod::viewer
