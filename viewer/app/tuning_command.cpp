/*
 * Parses the arguments, then estimates the files one after another, counting failures instead of
 * stopping, so that the exit status can cover them all.
 */
#include "viewer/app/tuning_command.h"

#include <optional>

#include "common/translated_text.h"
#include "viewer/analysis/tuning.h"
#include "viewer/app/tuning_arguments.h"

namespace sonarod::viewer {

int run_tuning_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<TuningArguments> parsed = parse_tuning_arguments(arguments, error);
  if (!parsed) {
    err << "SonaroD: " << error << "\n" << TuningUsage;
    return 2;
  }
  int failures = 0;
  for (const std::string& path : parsed->files) {
    std::string unread;
    const std::optional<TuningEstimate> estimate = estimate_recording_tuning(path, unread);
    // Without an estimate, unread holds the reason; an estimate that found no pitch gets the
    // translated message.
    if (!estimate || !estimate->found()) {
      err << "SonaroD: " << path << ": " << (estimate ? common::translated(NoPitchedSoundMessage) : unread)
          << std::endl;
      ++failures;
      continue;
    }
    // std::endl flushes, so each result appears before the next file's analysis begins.
    out << path << '\t' << cents_text(estimate->cents) << "\tA4 = " << reference_text(estimate->reference())
        << " Hz" << std::endl;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace sonarod::viewer
