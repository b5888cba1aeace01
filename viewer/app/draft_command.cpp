#include "viewer/app/draft_command.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "common/translated_text.h"
#include "platform/files/message_sink.h"
#include "viewer/analysis/companion_file.h"
#include "viewer/app/draft_arguments.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/melody_marks.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/opening/open_recording.h"

namespace sonarod::viewer {
namespace {

constexpr const char* AlreadyExistsText =
    SONAROD_TEXT("Messages", "既にあります. --force で置き換え, -o で別のファイルに書き出します");

int draft(const DraftArguments& arguments, std::ostream& out, std::ostream& err) {
  const std::string output =
      arguments.output.empty() ? companion_path(arguments.file, ".sdw") : arguments.output;
  std::error_code ignored;
  if (arguments.output.empty() && !arguments.force &&
      std::filesystem::symlink_status(output, ignored).type() != std::filesystem::file_type::not_found) {
    err << "SonaroD: " << output << ": " << common::translated(AlreadyExistsText) << "\n";
    return 1;
  }

  const auto session = std::make_unique<Session>();
  session->reset_file_state();
  LevelsOptions options;
  // As --analyze: the cache only beside the recording, never in the shared fallback file.
  options.use_fallback_cache = false;
  options.progress = [&out](const std::string& text) { out << "  " << text << std::endl; };
  if (!levels_loaded(load_levels(session->recording, arguments.file, options))) return 1;

  session->playback = PlaybackState::Ready;
  session->recording.drawing_path = output;
  const int notes = draft_into_drawing(*session, arguments.colour, {0, session->recording.frame_count - 1});
  if (!save_drawing(*session, {})) return 1;
  out << "  " << notes << " notes drafted: " << output << "\n";
  return 0;
}

}  // namespace

int run_draft_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<DraftArguments> parsed = parse_draft_arguments(arguments, error);
  if (!parsed) {
    err << "SonaroD: " << error << "\n" << DraftUsage;
    return 2;
  }
  const platform::MessageSink previous =
      platform::set_message_sink([&err](const std::string& text) { err << "  " << text << std::endl; });
  out << parsed->file << std::endl;
  const int status = draft(*parsed, out, err);
  platform::set_message_sink(previous);
  return status;
}

}  // namespace sonarod::viewer
