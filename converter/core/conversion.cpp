#include "converter/core/conversion.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "common/translated_text.h"

namespace sonarod::converter {

InputCheck load_for_conversion(const std::string& path, const ConversionOptions& options, Drawing& drawing) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return InputCheck::Missing;
  if (!read_drawing(path, drawing)) return InputCheck::Unreadable;
  if (options.metre_mode && count_rhythm_lines(drawing, options) < 2) return InputCheck::TooFewRhythmLines;
  return InputCheck::Ready;
}

OutputCheck check_output(const std::string& input, const std::string& output) {
  struct stat out_status {};
  if (::stat(output.c_str(), &out_status) != 0) return OutputCheck::Writable;  // not there yet
  if (!S_ISREG(out_status.st_mode)) return OutputCheck::NotAFile;
  struct stat in_status {};
  if (::stat(input.c_str(), &in_status) == 0 && in_status.st_dev == out_status.st_dev &&
      in_status.st_ino == out_status.st_ino) {
    return OutputCheck::IsTheInput;
  }
  return OutputCheck::Writable;
}

std::string message_for(InputCheck check) {
  switch (check) {
    case InputCheck::Ready: return {};
    case InputCheck::Missing:
      return common::translated(MessageInputMissing);
    case InputCheck::Unreadable:
      return common::translated(MessageInputUnreadable);
    case InputCheck::TooFewRhythmLines:
      return common::translated(MessageTooFewRhythmLines);
  }
  return {};
}

std::string proposed_midi_name(const std::string& drawing_path) {
  return std::filesystem::path(drawing_path).replace_extension(".mid").string();
}

}  // namespace sonarod::converter
