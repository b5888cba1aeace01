// Reads arbitrary bytes as a drawing file and converts what reads in both modes. The last two input
// bytes, when present, choose the options, so the fuzzer also explores time bases, metres,
// colours and quantising steps.
#include <cstddef>
#include <cstdint>

#include "converter/core/drawing.h"
#include "converter/core/midi_writer.h"
#include "converter/core/musicxml_writer.h"
#include "converter/core/options.h"
#include "converter/core/score.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sonarod::converter::Drawing drawing;
  if (!sonarod::converter::parse_drawing(data, size, drawing)) return 0;
  sonarod::converter::ConversionOptions options;
  const std::uint8_t a = size >= 2 ? data[size - 2] : 0;
  const std::uint8_t b = size >= 2 ? data[size - 1] : 0;
  options.time_base = 120 << (a & 3);
  options.denominator_power = (a >> 2) % 5;
  options.numerator = 1 + (b & 15);
  options.line_unit = (a & 0x20) ? sonarod::converter::LineUnit::Beat : sonarod::converter::LineUnit::Bar;
  options.tempo_changes = (a & 0x40) != 0;
  options.rhythm_colour = std::uint8_t(1 + (b >> 4));
  options.tempo_colour = std::uint8_t(1 + ((a >> 3) & 15));
  options.quantize = 1 + (int(a) * 7 + int(b)) % 960;

  for (const bool metre : {false, true}) {
    options.metre_mode = metre;
    const auto file = sonarod::converter::midi_file_bytes(drawing, options);
    const bool convertible = !metre || sonarod::converter::count_rhythm_lines(drawing, options) >= 2;
    if (file.has_value() != convertible) __builtin_trap();
    // Nine chunks, every chunk length consistent with the file.
    if (file) {
      std::size_t at = 14;
      int chunks = 0;
      while (at + 8 <= file->size()) {
        const std::size_t length = std::size_t((*file)[at + 4]) << 24 | std::size_t((*file)[at + 5]) << 16 |
                                   std::size_t((*file)[at + 6]) << 8 | (*file)[at + 7];
        at += 8 + length;
        ++chunks;
      }
      if (chunks != 9 || at != file->size()) __builtin_trap();
    }
    // The score: there exactly when the MIDI file is; every note inside its bars and of some length,
    // on the grid of triplet thirty-seconds at least; a document that ends.
    const auto score = sonarod::converter::score_of(drawing, options);
    if (score.has_value() != convertible) __builtin_trap();
    if (score) {
      const std::int64_t end = score->bars * score->bar_ticks();
      for (const auto& part : score->parts) {
        for (const auto& note : part.notes) {
          if (note.start < 0 || note.end <= note.start || note.end > end) __builtin_trap();
          if (note.start % (score->divisions / 24) != 0 || note.end % (score->divisions / 24) != 0) __builtin_trap();
        }
      }
      const std::string document = sonarod::converter::musicxml_document(*score, "");
      if (document.rfind("</score-partwise>\n") != document.size() - 18) __builtin_trap();
    }
  }
  return 0;
}
