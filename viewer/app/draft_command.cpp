/*
 * Runs --draft from its arguments to a saved drawing. run_draft_command parses them, sends
 * messages to `err` for the length of the run, and passes the work to draft(). That loads the
 * levels into a Session, lets the melody and beat drafts add to the same drawing, and saves it
 * once. Results are reported only after the save has succeeded. The Session carries everything
 * between these steps, including the output path, so it must be filled in before the drafts and
 * the save.
 */
#include "viewer/app/draft_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/translated_text.h"
#include "platform/files/message_sink.h"
#include "viewer/analysis/companion_file.h"
#include "viewer/app/draft_arguments.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/melody_marks.h"
#include "viewer/opening/beat_draft_command.h"
#include "viewer/opening/melody_draft_command.h"
#include "viewer/opening/open_recording.h"

namespace sonarod::viewer {
namespace {

// The sdw2mid options that convert the drafted lines into bars.
std::string sdw2mid_options_line(const common::DrawingMetre& metre) {
  // The denominator is stored as a power of two: numerator 6 with power 3 prints as 6/8.
  return "sdw2mid options: --metre --signature " + std::to_string(metre.numerator) + "/" +
         std::to_string(1 << metre.denominator_power) + " --per-line beat --rhythm-colour " +
         std::to_string(metre.rhythm_colour);
}

// The metre and the felt beat's tempo range, e.g. "metre 6/8 (2 beats of a dotted quarter a bar),
// tempo 58-66 BPM".
std::string metre_line(const BeatDraft& draft) {
  const Metre& metre = draft.metre;
  const std::string beat = metre.dotted_quarter_beat ? " beats of a dotted quarter" : " quarter beats";
  char tempo[64];
  std::snprintf(tempo, sizeof tempo, "tempo %.0f-%.0f BPM", draft.slowest_bpm, draft.fastest_bpm);
  return "metre " + std::to_string(metre.numerator()) + "/" + std::to_string(metre.denominator()) + " (" +
         std::to_string(metre.beats_per_bar) + beat + " a bar), " + tempo;
}

// Says that the file already exists, that --force replaces it and that -o writes to another file.
// The constant holds the untranslated text; translated() is applied when it is printed.
constexpr const char* AlreadyExistsText =
    SONAROD_TEXT("Messages", "既にあります. --force で置き換え, -o で別のファイルに書き出します");

int draft(const DraftArguments& arguments, std::ostream& out, std::ostream& err) {
  const std::string output =
      arguments.output.empty() ? companion_path(arguments.file, ".sdw") : arguments.output;
  std::error_code ignored;
  // Tested before the levels are loaded, so a refusal costs no analysis. symlink_status does not
  // follow links, so a dangling link counts as an existing file, and so does a path whose state
  // cannot be read. A file named with -o is not tested and needs no --force.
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
  // save_drawing is given no file name below; the session carries it.
  session->recording.drawing_path = output;
  DraftSettings settings;
  settings.lowest_column = arguments.lowest_column;
  settings.highest_column = arguments.highest_column;
  if (arguments.voice_below) settings.voice = DraftVoice::Below;
  // The last frame is included: 1000 frames give 0 to 999.
  const FrameRange whole{0, session->recording.frame_count - 1};
  const int notes = arguments.melody ? draft_into_drawing(*session, arguments.colour, whole, settings) : 0;
  const BeatDraftResult beats =
      arguments.beats ? draft_beats_into_drawing(*session, arguments.line_colour, whole) : BeatDraftResult{};
  // The drawing is saved even when no note or beat was found.
  if (!save_drawing(*session, {})) return 1;
  if (arguments.melody) out << "  " << notes << " notes drafted: " << output << "\n";
  if (arguments.beats) {
    out << "  " << beats.lines_written << " beat lines drafted: " << output << "\n";
    // Without lines there is no metre or tempo to print. The status stays 0 all the same, because
    // the drawing was written.
    if (!beats.draft.lines.empty()) {
      out << sdw2mid_options_line(session->drawing_metre) << "\n" << metre_line(beats.draft) << "\n";
    } else {
      err << "  no beats found: the recording is silent or too short\n";
    }
  }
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
  // The sink refers to `err`, which belongs to the caller, so the previous sink is put back before
  // returning.
  const platform::MessageSink previous =
      platform::set_message_sink([&err](const std::string& text) { err << "  " << text << std::endl; });
  out << parsed->file << std::endl;
  const int status = draft(*parsed, out, err);
  platform::set_message_sink(previous);
  return status;
}

}  // namespace sonarod::viewer
