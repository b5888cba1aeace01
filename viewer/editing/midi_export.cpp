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

std::string midi_export_refusal(const Session& session, const converter::ConversionOptions& options) {
  if (options.metre_mode && converter::count_rhythm_lines(converter_drawing(session), options) < 2) {
    return common::translated(converter::MessageTooFewRhythmLines);
  }
  return {};
}

std::string export_midi(const Session& session, const std::string& path,
                        const converter::ConversionOptions& options) {
  const converter::Drawing drawing = converter_drawing(session);
  if (options.metre_mode && converter::count_rhythm_lines(drawing, options) < 2) {
    return common::translated(converter::MessageTooFewRhythmLines);
  }
  // The chosen name's extension says whether a MIDI file or a score is written.
  const converter::OutputFormat format = converter::format_of_name(path).value_or(converter::OutputFormat::Midi);
  const bool written = converter::write_output(path, format, session.recording.drawing_path, drawing, options);
  return common::translated(written ? converter::MessageWritten : converter::MessageOutputFailed);
}

}  // namespace sonarod::viewer
