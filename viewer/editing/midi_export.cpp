/*
 * Converts the session's drawing by serialising it to drawing file bytes in memory and parsing
 * these with the converter, so both the checks and the export work on what a saved file would
 * hold. Each call builds its own copy from the session.
 */
#include "viewer/editing/midi_export.h"

#include "common/translated_text.h"
#include "converter/core/conversion.h"
#include "viewer/editing/drawing_file.h"

namespace sonarod::viewer {

converter::Drawing converter_drawing(const Session& session) {
  const std::string bytes = drawing_file_bytes(session);
  converter::Drawing drawing;
  converter::parse_drawing(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), drawing);
  return drawing;
}

// Only metre mode depends on rhythm lines, so without it nothing is refused and no drawing is
// built.
std::string midi_export_refusal(const Session& session, const converter::ConversionOptions& options) {
  if (options.metre_mode && converter::count_rhythm_lines(converter_drawing(session), options) < 2) {
    return common::translated(converter::MessageTooFewRhythmLines);
  }
  return {};
}

std::string midi_export_left_out(const Session& session, const converter::ConversionOptions& options) {
  if (!options.metre_mode) return {};
  return converter::left_out_message(converter::marks_left_out(converter_drawing(session), options));
}

std::string export_midi(const Session& session, const std::string& path,
                        const converter::ConversionOptions& options) {
  const converter::Drawing drawing = converter_drawing(session);
  // Tested again here, before write_output, so the export does not rely on midi_export_refusal
  // having been called first.
  if (options.metre_mode && converter::count_rhythm_lines(drawing, options) < 2) {
    return common::translated(converter::MessageTooFewRhythmLines);
  }
  // The chosen name's extension says whether a MIDI file or a score is written.
  const converter::OutputFormat format = converter::format_of_name(path).value_or(converter::OutputFormat::Midi);
  // A name from which format_of_name gets no format is written as MIDI.
  if (!converter::write_output(path, format, session.recording.drawing_path, drawing, options))
    return common::translated(converter::MessageOutputFailed);
  // Both parts of the message come from the same drawing that was written.
  std::string message = converter::written_message(path);
  if (const std::string left_out = converter::left_out_message(converter::marks_left_out(drawing, options));
      !left_out.empty())
    message += "\n" + left_out;
  return message;
}

}  // namespace sonarod::viewer
