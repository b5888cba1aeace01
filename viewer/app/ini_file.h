// A settings file in the private-profile format: "[Section]" lines and "Key=Value" lines, names
// compared without regard to case, blank space around names and values ignored.
//
// The file is kept as its lines, so that writing a key changes only that key's line (or adds one)
// and leaves every other line, comment and unknown key as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sonarod::viewer {

class IniFile {
 public:
  // Loads `path`; a missing or unreadable file reads as an empty one.
  explicit IniFile(std::string path);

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

  // Writes the lines to the file (replacing it only once complete); false on failure.
  bool save() const;

 private:
  // Index of the "[section]" line, or npos.
  std::size_t find_section(const std::string& section) const;
  // Index of the key's line inside the section starting at `section_line`, or npos.
  std::size_t find_key(std::size_t section_line, const std::string& key) const;

  std::string path_;
  std::vector<std::string> lines_;
};

}  // namespace sonarod::viewer
