// The score as a MusicXML 3.1 document (score-partwise): one part per channel that holds notes,
// named by its General MIDI instrument, in bars of the metre with the estimated key signature, the
// tempo marks, chords, ties and rests; plain (.musicxml) or compressed (.mxl).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/core/drawing.h"
#include "converter/core/options.h"
#include "converter/core/score.h"

namespace sonarod::converter {

// `text` as XML character data or attribute value: & < > " ' as entities, control characters other
// than tab and line feed left out, bytes that are not UTF-8 as U+FFFD.
std::string escaped_text(std::string_view text);

// The whole document; `title` (the drawing's name) becomes the work title, none when empty.
std::string musicxml_document(const Score& score, const std::string& title);

// The compressed form: a zip archive of the mimetype, META-INF/container.xml naming the score, and
// the document. Nothing when the archive cannot be made.
std::optional<std::vector<std::uint8_t>> compressed_musicxml(const std::string& document);

// Converts the drawing and writes the score at `path`, compressed or plain, replacing an existing
// file only once the new one is complete. False when the file cannot be written (or the drawing
// cannot be converted); an existing file then stays as it was.
bool write_musicxml(const std::string& path, const Drawing& drawing, const ConversionOptions& options,
                    const std::string& title, bool compressed);

}  // namespace sonarod::converter
