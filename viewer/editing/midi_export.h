// MIDI export of the drawing as it is on screen, saved or not, with the converter's own core: the
// drawing is given to the converter exactly as saving would write it, so the file is the one
// sdw2mid writes from the saved drawing with the same options.
#pragma once

#include <string>

#include "converter/core/drawing.h"
#include "converter/core/options.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// The drawing of the open file as the converter reads it.
converter::Drawing converter_drawing(const Session& session);

// Why the drawing cannot be converted with `options`: the converter's message (fewer than two rhythm
// lines in metre mode), or empty when it can.
std::string midi_export_refusal(const Session& session, const converter::ConversionOptions& options);

// The line about the marks this conversion leaves out (outside the first and last rhythm lines), or
// empty when it writes every mark.
std::string midi_export_left_out(const Session& session, const converter::ConversionOptions& options);

// Converts the drawing and writes the MIDI file `path`, or the MusicXML score when its extension is
// ".musicxml" or ".mxl" (replacing an old file only once the new one is complete). Returns the
// converter's message: "出力しました: PATH" when written (followed by the line about left-out marks
// when there are any), its refusal, or "ファイルの出力に失敗しました" when the file cannot be written
// (an old file then stays whole).
std::string export_midi(const Session& session, const std::string& path,
                        const converter::ConversionOptions& options);

}  // namespace sonarod::viewer
