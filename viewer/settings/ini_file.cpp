/*
 * Holds a settings file as a list of lines and works on that list. Both constructors go through
 * parse(); each later read or write finds the section's line first and the key's line from there,
 * parsing the text anew each time. Writes change only the lines in memory, and save() puts them on
 * disk. Failed lookups and unusable numbers end in the caller's fallback, not in an error.
 */
#include "viewer/settings/ini_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/files/regular_file.h"
#include "platform/files/replacing_file.h"

namespace sonarod::viewer {
namespace {

constexpr std::size_t npos = std::string::npos;

std::string trim(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string> section_name(const std::string& line) {
  const std::string text = trim(line);
  if (text.size() < 2 || text.front() != '[') return std::nullopt;
  const std::size_t close = text.find(']');
  // Text after the bracket is ignored: "[View] x" names View. A line without a closing bracket is
  // no section and does not end the one before it.
  if (close == npos) return std::nullopt;
  return trim(text.substr(1, close - 1));
}

bool is_comment(const std::string& line) {
  const std::string text = trim(line);
  // Blank lines count as comments too; testing for empty first keeps text[0] from being read on
  // them.
  return text.empty() || text[0] == ';' || text[0] == '#';
}

std::optional<int> parse_integer(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  const char* first = text->data();
  const char* last = first + text->size();
  // from_chars takes a minus sign but no plus, so the plus is stepped over: "+5" gives 5.
  if (*first == '+') ++first;
  int number = 0;
  const auto [end, error] = std::from_chars(first, last, number);
  // Stopping short of the end rejects "12px" as a whole rather than reading it as 12.
  if (error != std::errc() || end != last) return std::nullopt;
  return number;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  // One byte more than the cap tells a file cut by the cap from one that ends there.
  if (const auto text = platform::read_regular_file(path_, MaxBytes + 1)) parse(*text);
}

IniFile::IniFile(std::string path, std::string_view text) : path_(std::move(path)) { parse(text); }

void IniFile::parse(std::string_view text) {
  if (text.size() > MaxBytes) {
    // Cut by the cap: the line the cut went through is dropped, not read as a shorter value.
    const std::size_t last_end = text.rfind('\n', MaxBytes - 1);
    // Without a newline inside the cap there is no whole line, so nothing is kept.
    text = last_end == std::string_view::npos ? std::string_view() : text.substr(0, last_end + 1);
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // The last line may lack a newline; it is still taken.
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    // Lines are held without their endings; text() ends each with a plain newline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    at = end + 1;
  }
}

std::size_t IniFile::find_section(const std::string& section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = section_name(lines_[i]);
    // The first section of that name wins; keys under a later one with the same name are not
    // looked at.
    if (name && same_name(*name, section)) return i;
  }
  return npos;
}

std::size_t IniFile::find_key(std::size_t section_line, const std::string& key) const {
  // The next section line ends the search, so a key of the same name in another section is not
  // found.
  for (std::size_t i = section_line + 1; i < lines_.size() && !section_name(lines_[i]); ++i) {
    if (is_comment(lines_[i])) continue;
    const std::size_t equals = lines_[i].find('=');
    if (equals != npos && same_name(trim(lines_[i].substr(0, equals)), key)) return i;
  }
  return npos;
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const {
  const std::size_t s = find_section(section);
  if (s == npos) return std::nullopt;
  const std::size_t k = find_key(s, key);
  if (k == npos) return std::nullopt;
  // Only the first equals sign separates: "Name=a=b" gives "a=b".
  return trim(lines_[k].substr(lines_[k].find('=') + 1));
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  // A key that is present but empty gives the empty string; the fallback is for a missing key. The
  // numeric readers differ: there an empty value gives the fallback.
  return value(section, key).value_or(fallback);
}

int IniFile::read_integer(const std::string& section, const std::string& key, int fallback) const {
  return parse_integer(value(section, key)).value_or(fallback);
}

bool IniFile::read_bool(const std::string& section, const std::string& key, bool fallback) const {
  const auto number = parse_integer(value(section, key));
  return number ? *number != 0 : fallback;
}

void IniFile::write_string(const std::string& section, const std::string& key, const std::string& value) {
  const std::string line = key + "=" + value;
  std::size_t s = find_section(section);
  if (s == npos) {
    // Sets a new section off with a blank line, unless the file is empty or already ends in one.
    if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + section + "]");
    lines_.push_back(line);
    return;
  }
  const std::size_t k = find_key(s, key);
  if (k != npos) {
    // The whole line is replaced, so the key takes the caller's spelling and any spacing around
    // the equals sign goes.
    lines_[k] = line;
    return;
  }
  // After the section's last non-blank line.
  std::size_t at = s + 1;
  // With "[A]", "x=1", a blank line and "[B]" at 0 to 3, `at` ends as 2: the new key goes below
  // "x=1" and the blank line still parts the sections.
  for (std::size_t i = s + 1; i < lines_.size() && !section_name(lines_[i]); ++i) {
    if (!trim(lines_[i]).empty()) at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
}

void IniFile::write_integer(const std::string& section, const std::string& key, int value) {
  write_string(section, key, std::to_string(value));
}

void IniFile::write_bool(const std::string& section, const std::string& key, bool value) {
  write_string(section, key, value ? "1" : "0");
}

std::string IniFile::text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

bool IniFile::save() const {
  const std::string text = this->text();
  platform::ReplacingFile file;
  // Each step runs only if the one before succeeded, so a failed write is not committed.
  return file.open(path_) && file.write(text.data(), text.size()) && file.commit();
}

}  // namespace sonarod::viewer
