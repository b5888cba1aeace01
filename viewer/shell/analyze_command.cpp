#include "viewer/shell/analyze_command.h"

#include <charconv>

#include "platform/message_sink.h"
#include "viewer/analysis/cache_file.h"
#include "viewer/analysis/frame_analysis.h"
#include "viewer/analysis/loudness.h"
#include "viewer/analysis/model.h"

namespace sonarod::viewer {
namespace {

constexpr const char* CacheNotSavedMessage = "データファイルが保存できません. 中止します.";
constexpr const char* Usage = "usage: SonaroD --analyze [--threads N] FILE.wav...\n";

// Brings one file to the state where a valid cache lies beside it, as opening it would.
bool analyze_one(const std::string& path, int threads, std::ostream& out) {
  reset_file_state();
  if (read_cache(path)) {
    out << "  valid cache: " << CacheFileName << "\n";
    return true;
  }
  if (!analyze_wav(path, [&out](const std::string& text) { out << "  " << text << std::endl; }, threads)) {
    return false;
  }
  normalize_levels();
  // The shared fallback file is of no use to a later open and may be a running viewer's cache,
  // so the command line writes only beside the WAV file.
  if (!write_cache(path, /*use_fallback=*/false)) {
    reset_file_state();
    platform::show_message(CacheNotSavedMessage);
    return false;
  }
  out << "  cache written: " << CacheFileName << "\n";
  return true;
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
  for (const std::string& path : files) {
    out << path << std::endl;
    if (!analyze_one(path, threads, out)) ++failures;
  }
  reset_file_state();
  platform::set_message_sink(previous);
  return failures == 0 ? 0 : 1;
}

}  // namespace sonarod::viewer
