/*
 * Provides the steps of one conversion and the texts that report on them. A caller loads and
 * checks the drawing, compares the output path with the input, then writes. The drawing filled by
 * load_for_conversion is what write_output and marks_left_out work on, and it should be used only
 * after Ready. The writing itself goes to the MIDI or the MusicXML writer, depending on the
 * format.
 */
#include "converter/core/conversion.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "common/translated_text.h"
#include "converter/core/midi_writer.h"
#include "converter/core/musicxml_writer.h"

namespace sonarod::converter {

InputCheck load_for_conversion(const std::string& path, const ConversionOptions& options, Drawing& drawing) {
  std::error_code error;
  // The error_code overload keeps a path that cannot be examined from throwing.
  if (!std::filesystem::exists(path, error)) return InputCheck::Missing;
  if (!read_drawing(path, drawing)) return InputCheck::Unreadable;
  if (options.metre_mode && count_rhythm_lines(drawing, options) < 2) return InputCheck::TooFewRhythmLines;
  return InputCheck::Ready;
}

int marks_left_out(const Drawing& drawing, const ConversionOptions& options) {
  if (!options.metre_mode) return 0;
  int first = -1;
  int last = -1;
  for (int frame = 0; frame < drawing.frame_count; ++frame) {
    if (!is_rhythm_line(drawing, options, frame)) continue;
    if (first < 0) first = frame;
    last = frame;
  }
  // With no rhythm line `first` is still -1, and with a single one both are equal; either way
  // there is no span to measure against.
  if (first < 0 || first == last) return 0;
  int count = 0;
  for (int column = common::FirstPenColumn; column <= common::LastPenColumn; ++column) {
    int frame = 0;
    // Each pass consumes one run of equal values, runs of 0 included, so `frame` moves on by at
    // least one.
    while (frame < drawing.frame_count) {
      const std::uint8_t value = drawing.rows[std::size_t(frame)][std::size_t(column)];
      const int begin = frame;
      while (frame < drawing.frame_count && drawing.rows[std::size_t(frame)][std::size_t(column)] == value) ++frame;
      const int end = frame - 1;  // the run's last frame
      // The value 0 is no mark. With lines at frames 100 and 500, a run over 90..99 and one that
      // begins at 500 are counted; a run over 90..100 reaches the first line and is not.
      if (value != 0 && (end < first || begin >= last)) ++count;
    }
  }
  return count;
}

std::string written_message(const std::string& path) {
  return common::translated(MessageWritten) + ": " + path;
}

std::string left_out_message(int count) {
  if (count <= 0) return {};
  return common::translated(MessageMarksLeftOut) + ": " + std::to_string(count);
}

OutputCheck check_output(const std::string& input, const std::string& output) {
  struct stat out_status {};
  if (::stat(output.c_str(), &out_status) != 0) return OutputCheck::Writable;  // not there yet
  if (!S_ISREG(out_status.st_mode)) return OutputCheck::NotAFile;
  struct stat in_status {};
  // Inode numbers are unique only within one device, so both numbers must match.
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
  return proposed_output_name(drawing_path, OutputFormat::Midi);
}

std::optional<OutputFormat> format_of_name(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Lowers ASCII letters only, whatever the locale, so ".MID" is found as ".mid".
  for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == ".mid") return OutputFormat::Midi;
  if (extension == ".musicxml") return OutputFormat::MusicXml;
  if (extension == ".mxl") return OutputFormat::CompressedMusicXml;
  return std::nullopt;
}

std::string proposed_output_name(const std::string& drawing_path, OutputFormat format) {
  const char* extension = format == OutputFormat::MusicXml           ? ".musicxml"
                          : format == OutputFormat::CompressedMusicXml ? ".mxl"
                                                                       : ".mid";
  // Only the last extension is replaced: "a.b.sdw" becomes "a.b.mid", in the same folder.
  return std::filesystem::path(drawing_path).replace_extension(extension).string();
}

// The same "|" also parts label from pattern inside each filter, so a translation has to keep it.
std::string output_filter() {
  return common::translated(MidiFilter) + "|" + common::translated(MusicXmlFilter) + "|" +
         common::translated(CompressedMusicXmlFilter);
}

std::string score_title(const std::string& drawing_path) {
  return std::filesystem::path(drawing_path).stem().string();
}

bool write_output(const std::string& output, OutputFormat format, const std::string& drawing_path,
                  const Drawing& drawing, const ConversionOptions& options) {
  // Both score formats share one writer, whose last argument asks for compression.
  if (format == OutputFormat::Midi) return write_midi(output, drawing, options);
  return write_musicxml(output, drawing, options, score_title(drawing_path),
                        format == OutputFormat::CompressedMusicXml);
}

}  // namespace sonarod::converter
