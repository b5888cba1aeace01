// A settings file in the private-profile format: "[Section]" lines and "Key=Value" lines, names
// compared without regard to case, blank space around names and values ignored.
//
// The file is kept as its lines, so that writing a key changes only that key's line (or adds one)
// and leaves every other line, comment and unknown key as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonarod::viewer {

class IniFile {
 public:
  // Loads `path`; a missing or unreadable file, or one that is not a regular file (a FIFO would
  // block the start for good), reads as an empty one. Only the first MaxBytes are read, up to the
  // last whole line in them: a settings file is a few hundred bytes, and a file of hundreds of
  // megabytes must not hold up the start or fill the memory. Saving writes what was read.
  explicit IniFile(std::string path);
  // The file at `path` as if it held `text` (same cap, same parsing); nothing is read.
  IniFile(std::string path, std::string_view text);

  static constexpr std::size_t MaxBytes = 256 * 1024;

  const std::string& path() const { return path_; }

  std::optional<std::string> value(const std::string& section, const std::string& key) const;
  std::string read_string(const std::string& section, const std::string& key, const std::string& fallback) const;
  // A decimal integer (optional sign); anything else, or a number out of range, gives `fallback`.
  int read_integer(const std::string& section, const std::string& key, int fallback) const;
  // Any integer other than 0 is true; a value that is not an integer gives `fallback`.
  bool read_bool(const std::string& section, const std::string& key, bool fallback) const;

  void write_string(const std::string& section, const std::string& key, const std::string& value);
  void write_integer(const std::string& section, const std::string& key, int value);
  void write_bool(const std::string& section, const std::string& key, bool value);

  // The lines as the file would hold them.
  std::string text() const;
  // Writes text() to the file (replacing it only once complete); false on failure.
  bool save() const;

 private:
  // Index of the "[section]" line, or npos.
  std::size_t find_section(const std::string& section) const;
  // Index of the key's line inside the section starting at `section_line`, or npos.
  std::size_t find_key(std::size_t section_line, const std::string& key) const;

  void parse(std::string_view text);

  std::string path_;
  std::vector<std::string> lines_;
};

}  // namespace sonarod::viewer
