// What a newcomer reads about the command lines: every option --help prints is in the man page and
// in both guides, every option of the man page is in --help, and English output holds no Japanese.
// The options are read from --help itself, so an option added later is checked as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

struct Program {
  const char* name;
  std::string path;
  const char* man_page;
};

const Program Programs[] = {{"SonaroD", SONAROD_PROGRAM, "data/man/SonaroD.1"},
                            {"sdw2mid", SDW2MID_PROGRAM, "data/man/sdw2mid.1"}};

std::string source_file(const std::string& relative) {
  std::ifstream file(std::string(SONAROD_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(file) << relative;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The options named in `text`: "--word" and "-o" standing on their own.
std::set<std::string> options_in(const std::string& text) {
  std::set<std::string> options;
  static const std::regex option(R"((?:^|[\s\[|(,;">])(--[a-z][a-z-]*[a-z]|-o)(?=$|[\s\]|),;.=:"<]))");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) options.insert((*it)[1]);
  return options;
}

// A man page's text with groff's escaped hyphens and font changes taken out.
std::string man_text(const std::string& source) {
  std::string text = std::regex_replace(source, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
}

// What `PROGRAM --lang en --help` prints.
std::string english_help(const Program& program) {
  const auto run = test_support::run_program(program.path, {"--lang", "en", "--help"});
  EXPECT_EQ(run.exit_status, 0) << program.name;
  return run.out;
}

TEST(CommandLineWords, TheHelpAndTheManPageNameTheSameOptions) {
  for (const Program& program : Programs) {
    SCOPED_TRACE(program.name);
    const std::set<std::string> help = options_in(english_help(program));
    // Options every program has: the check reads what it means to read.
    for (const char* option : {"--help", "--version", "--lang"}) EXPECT_TRUE(help.count(option)) << option;
    const std::string man = man_text(source_file(program.man_page));
    const std::set<std::string> in_man = options_in(man);
    for (const std::string& option : help) EXPECT_TRUE(in_man.count(option)) << option << " is not in the man page";
    for (const std::string& option : in_man) EXPECT_TRUE(help.count(option)) << option << " is not in --help";
  }
}

TEST(CommandLineWords, BothGuidesNameEveryOption) {
  for (const char* guide : {"docs/guide/SonaroD-guide-en.html", "docs/guide/SonaroD-guide-ja.html"}) {
    const std::set<std::string> in_guide = options_in(source_file(guide));
    for (const Program& program : Programs) {
      for (const std::string& option : options_in(english_help(program)))
        EXPECT_TRUE(in_guide.count(option)) << program.name << " " << option << " is not in " << guide;
    }
  }
}

// Kana, kanji and the full-width forms (read from the UTF-8): none of them belongs in English output.
bool has_japanese(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    char32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + std::size_t(k) < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
    if ((code >= 0x3000 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF))
      return true;
    i += std::size_t(length);
  }
  return false;
}

TEST(CommandLineWords, EnglishOutputHasNoJapanese) {
  EXPECT_TRUE(has_japanese("出力しました")) << "the check sees Japanese";
  EXPECT_FALSE(has_japanese("Written: a.mid — 5 marks"));

  test_support::ScratchFolder folder;
  // A drawing of 100 frames: lines at 10 and 60, a mark inside and one after the last line.
  std::string drawing(64 + 100 * 76, '\0');
  drawing[0] = 100;
  drawing[64 + 10 * 76] = 1;
  drawing[64 + 60 * 76] = 1;
  for (int frame = 20; frame < 30; ++frame) drawing[64 + std::size_t(frame) * 76 + 40] = 1;
  for (int frame = 70; frame < 80; ++frame) drawing[64 + std::size_t(frame) * 76 + 41] = 1;
  std::ofstream(folder.file("song.sdw"), std::ios::binary) << drawing;

  const std::string sonarod = Programs[0].path;
  const std::string sdw2mid = Programs[1].path;
  struct Run {
    std::string program;
    std::vector<std::string> arguments;
  };
  const Run runs[] = {
      {sonarod, {"--help"}},
      {sonarod, {"--version"}},
      {sonarod, {"--bad-option"}},
      {sonarod, {"--draft", "--colour", "0", folder.file("song.wav")}},
      {sonarod, {"--draft", "-o", folder.file("song.wav.sdw"), folder.file("missing.wav")}},
      {sonarod, {"--draft", folder.file("song.wav")}},  // its drawing file song.sdw exists
      {sonarod, {"--analyze", folder.file("missing.wav")}},
      {sdw2mid, {"--help"}},
      {sdw2mid, {"--quantize", "120", folder.file("song.sdw")}},
      {sdw2mid, {"--metre", folder.file("song.sdw"), "-o", folder.file("song.mid")}},
      {sdw2mid, {folder.file("missing.sdw")}},
      {sdw2mid, {folder.file("song.sdw"), "-o", folder.file("song.sdw")}},
  };
  for (const Run& run : runs) {
    std::vector<std::string> arguments = {"--lang", "en"};
    arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
    const auto result = test_support::run_program(run.program, arguments);
    std::string shown = std::filesystem::path(run.program).filename().string();
    for (const std::string& a : run.arguments) shown += " " + a;
    EXPECT_FALSE(result.out.empty() && result.err.empty()) << shown << ": says something";
    EXPECT_FALSE(has_japanese(result.out)) << shown << ":\n" << result.out;
    EXPECT_FALSE(has_japanese(result.err)) << shown << ":\n" << result.err;
  }
}

}  // namespace
