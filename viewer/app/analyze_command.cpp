#include "viewer/app/analyze_command.h"

#include <memory>
#include <optional>

#include "platform/files/message_sink.h"
#include "viewer/app/analyze_arguments.h"

#include "viewer/opening/open_recording.h"

namespace sonarod::viewer {
namespace {

// " (A4 = 449.8 Hz)" for levels made at a reference other than 440 Hz.
std::string reference_note(const Recording& recording) {
  return recording.reference.standard() ? "" : " (A4 = " + reference_text(recording.reference) + " Hz)";
}

// Brings one file to the state where a valid cache lies beside it, as opening it would.
bool analyze_one(Session& session, const std::string& path, int threads, ReferenceChoice reference,
                 std::ostream& out) {
  session.reset_file_state();
  LevelsOptions options;
  // The shared fallback file is of no use to a later open and may be a running viewer's cache,
  // so the command line writes only beside the recording.
  options.use_fallback_cache = false;
  options.threads = threads;
  options.reference = reference.pitch;
  options.automatic_reference = reference.automatic;
  options.progress = [&out](const std::string& text) { out << "  " << text << std::endl; };
  switch (load_levels(session.recording, path, options)) {
    case LevelsOutcome::FromCache:
      out << "  valid cache: " << session.recording.cache_path << reference_note(session.recording) << "\n";
      return true;
    case LevelsOutcome::Analysed:
      out << "  cache written: " << session.recording.cache_path << reference_note(session.recording) << "\n";
      return true;
    default:
      session.reset_file_state();
      return false;
  }
}

}  // namespace

int run_analyze_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<AnalyzeArguments> parsed = parse_analyze_arguments(arguments, error);
  if (!parsed) {
    err << "SonaroD: " << error << "\n" << AnalyzeUsage;
    return 2;
  }
  const std::vector<std::string>& files = parsed->files;
  const int threads = parsed->threads;

  const platform::MessageSink previous =
      platform::set_message_sink([&err](const std::string& text) { err << "  " << text << std::endl; });
  int failures = 0;
  const auto session = std::make_unique<Session>();
  for (const std::string& path : files) {
    out << path << std::endl;
    if (!analyze_one(*session, path, threads, parsed->reference, out)) ++failures;
  }
  platform::set_message_sink(previous);
  return failures == 0 ? 0 : 1;
}

}  // namespace sonarod::viewer
