/*
 * Turns a score into MusicXML text and writes it to disk. The document is built by appending to
 * one string: the part list first, then each part through its own PartWriter, which cuts the
 * part's time into slices where nothing changes and writes each slice as a rest or chord. The
 * first part also carries the tempo marks for the whole score. The file is opened after the
 * complete text, or its archive, exists in memory.
 */
#include "converter/core/musicxml_writer.h"

#include <algorithm>
#include <charconv>

#include "converter/core/general_midi_instruments.h"
#include "platform/files/replacing_file.h"

namespace sonarod::converter {
namespace {

// A number as MusicXML writes it: up to two decimals, no trailing zeros, never a locale's comma.
std::string decimal(double value) {
  char buffer[64];
  // The fixed two decimals guarantee a point in the text, so stripping zeros stops there: 120.00
  // becomes "120." and then "120", 87.50 becomes "87.5".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string_view beat_unit(int denominator) {
  switch (denominator) {
    case 1: return "whole";
    case 2: return "half";
    case 8: return "eighth";
    case 16: return "16th";
  }
  // Denominator 4 has no case of its own and arrives here.
  return "quarter";
}

// The length in bytes of the UTF-8 sequence at `text[i]`, or 0 when it is not one.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // The lead byte gives the length and the top bits of the code; each following byte adds six
  // bits. For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 is 0xE9, a valid two-byte code.
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07;
  else return 0;
  // Must come before the loop, which would otherwise read past the end of a truncated sequence.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates, beyond Unicode and the two non-characters XML refuses.
  static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Smallest is indexed by length, so C0 80, which decodes to 0, fails against 0x80.
  if (code < Smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF || code == 0xFFFE ||
      code == 0xFFFF) {
    return 0;
  }
  return length;
}

// One part's bars: the notes cut at bar lines, at every note start and end, at the bounds of the
// triplet spans and (in the first part) at the tempo marks; each cut a chord or a rest, written as
// tied values.
class PartWriter {
 public:
  PartWriter(std::string& out, const Score& score, const ScorePart& part, bool with_tempo)
      : out_(out), score_(score), part_(part), with_tempo_(with_tempo), bar_(score.bar_ticks()) {}

  void write() {
    // Every bar line, the final one included, is among the cuts. That is why cuts[cut + 1] exists
    // inside the loops below and why the inner loop stops exactly at the next bar's start.
    const std::vector<std::int64_t> cuts = cut_ticks();
    std::size_t next_note = 0;
    std::vector<ScoreNote> sounding;
    std::size_t cut = 0;
    for (int measure = 0; measure < score_.bars; ++measure) {
      const std::int64_t bar_start = measure * bar_;
      out_ += "    <measure number=\"" + std::to_string(measure + 1) + "\">\n";
      if (measure == 0) write_attributes();
      // True when no cut falls inside the bar; `cut` stands on the bar's first tick here.
      const bool whole_bar = cuts[cut + 1] == bar_start + bar_;
      for (; cuts[cut] < bar_start + bar_; ++cut) {
        const std::int64_t start = cuts[cut];
        const std::int64_t end = cuts[cut + 1];
        // Note ends are exclusive: a note ending at this tick is gone before those starting at it
        // are added. The single pass with next_note relies on part_.notes being ordered by start.
        std::erase_if(sounding, [&](const ScoreNote& note) { return note.end <= start; });
        for (; next_note < part_.notes.size() && part_.notes[next_note].start <= start; ++next_note) {
          sounding.push_back(part_.notes[next_note]);
        }
        std::sort(sounding.begin(), sounding.end(), [](const ScoreNote& a, const ScoreNote& b) { return a.note < b.note; });
        // The direction has to precede the slice's notes, since its place in the measure decides
        // when it takes effect.
        write_tempo_at(start);
        // A silent bar without inner cuts becomes one measure rest, which needs no note type and
        // so fits any metre.
        if (whole_bar && sounding.empty()) {
          out_ += "      <note><rest measure=\"yes\"/><duration>" + std::to_string(bar_) +
                  "</duration><voice>1</voice></note>\n";
        } else {
          write_cut(bar_start, start, end, sounding);
        }
      }
      out_ += "    </measure>\n";
    }
  }

 private:
  // The triplet group that `tick` lies in, if any.
  const Span* triplet_at(std::int64_t tick) const {
    // Finds the first group starting after `tick`, so the one before it is the only candidate.
    // This needs the groups sorted by start and not overlapping. A group's end is exclusive: one
    // at 480 of length 480 holds tick 959 but not 960.
    auto after = std::upper_bound(part_.triplets.begin(), part_.triplets.end(), tick,
                                  [](std::int64_t t, const Span& span) { return t < span.start; });
    if (after == part_.triplets.begin() || tick >= std::prev(after)->start + std::prev(after)->length) return nullptr;
    return &*std::prev(after);
  }

  std::vector<std::int64_t> cut_ticks() {
    const std::int64_t end = score_.bars * bar_;
    std::vector<std::int64_t> cuts;
    // The bound is inclusive to add the closing bar line, the end of the last slice.
    for (int measure = 0; measure <= score_.bars; ++measure) cuts.push_back(measure * bar_);
    for (const ScoreNote& note : part_.notes) {
      cuts.push_back(note.start);
      cuts.push_back(note.end);
    }
    for (const Span& span : part_.triplets) {
      cuts.push_back(span.start);
      cuts.push_back(span.start + span.length);
    }
    if (with_tempo_) {
      for (const TempoMark& mark : score_.tempo_marks) cuts.push_back(mark.tick);
    }
    // Ticks outside the score would break the walk in write(), which expects the first cut at 0
    // and the last at the final bar line.
    std::erase_if(cuts, [&](std::int64_t tick) { return tick < 0 || tick > end; });
    std::sort(cuts.begin(), cuts.end());
    // The notes of a chord push the same tick several times; a repeated cut would make a slice of
    // length zero. unique() only removes neighbours, hence the sort before it.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
  }

  // Written in the first measure only, as these attributes stay in force for the bars that follow.
  void write_attributes() {
    const Key key = score_.key;
    out_ += "      <attributes>\n        <divisions>" + std::to_string(score_.divisions) + "</divisions>\n";
    out_ += "        <key><fifths>" + std::to_string(key.fifths()) + "</fifths><mode>" +
            (key.minor ? "minor" : "major") + "</mode></key>\n";
    out_ += "        <time><beats>" + std::to_string(score_.numerator) + "</beats><beat-type>" +
            std::to_string(score_.denominator) + "</beat-type></time>\n";
    // A part that mostly lies below middle C reads better in the bass clef.
    double pitch_sum = 0;
    for (const ScoreNote& note : part_.notes) pitch_sum += note.note;
    // The emptiness test also guards the division; a part without notes, or with an average of
    // exactly 60, gets the treble clef.
    const bool bass = !part_.notes.empty() && pitch_sum / double(part_.notes.size()) < 60;
    out_ += bass ? "        <clef><sign>F</sign><line>4</line></clef>\n" : "        <clef><sign>G</sign><line>2</line></clef>\n";
    out_ += "      </attributes>\n";
  }

  // The marks at `tick`; the cuts come in tick order, so the marks are passed through once.
  void write_tempo_at(std::int64_t tick) {
    if (!with_tempo_) return;
    const auto& marks = score_.tempo_marks;
    for (; next_tempo_ < marks.size() && marks[next_tempo_].tick <= tick; ++next_tempo_) {
      const TempoMark& mark = marks[next_tempo_];
      // A mark before the current cut, such as one at a negative tick, is passed over without
      // being written.
      if (mark.tick != tick) continue;
      out_ += "      <direction placement=\"above\"><direction-type><metronome><beat-unit>" +
              std::string(beat_unit(score_.denominator)) + "</beat-unit><per-minute>" +
              decimal(mark.quarters_per_minute * score_.denominator / 4) +
              "</per-minute></metronome></direction-type><sound tempo=\"" + decimal(mark.quarters_per_minute) +
              "\"/></direction>\n";
    }
  }

  // The cut start..end of the bar at `bar_start`, holding `sounding` (by pitch; none: a rest).
  void write_cut(std::int64_t bar_start, std::int64_t start, std::int64_t end, const std::vector<ScoreNote>& sounding) {
    const int divisions = score_.divisions;
    const Span* span = triplet_at(start);
    // Written units: thirty-seconds from the bar line, or triplet thirty-seconds from the group's start.
    const std::int64_t unit = span ? divisions / 12 : divisions / 8;
    const std::int64_t origin = span ? span->start : bar_start;
    // One slice may need several written values, and their units must add up to the slice or the
    // bar's durations no longer fit. The position is passed along with the length, both as whole
    // units.
    const std::vector<NoteValue> values = note_values(int((start - origin) / unit), int((end - start) / unit));
    std::int64_t at = start;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::int64_t length = values[i].units * unit;
      // Group bounds are cuts, so a slice never crosses one, and comparing the piece's two ends
      // with the group's finds where the bracket opens and closes.
      Piece piece{values[i], length, span && at == span->start, span && at + length == span->start + span->length,
                  span != nullptr};
      if (sounding.empty()) write_note(piece, nullptr, false, false, false);
      for (std::size_t k = 0; k < sounding.size(); ++k) {
        const ScoreNote& note = sounding[k];
        // Ties join both the values within a slice and neighbouring slices. A note from 0 to 720
        // cut at 480, with one value per slice, gets a start on the first piece and a stop on the
        // second; a piece in the middle of a longer note gets both.
        const bool tie_stop = i > 0 || note.start < start;
        const bool tie_start = i + 1 < values.size() || note.end > end;
        write_note(piece, &note, k > 0, tie_stop, tie_start);
      }
      at += length;
    }
  }

  // One written value of a slice, shared by all notes of its chord. The duration is in divisions
  // and already the real, shortened length inside a triplet.
  struct Piece {
    NoteValue value;
    std::int64_t duration;
    bool tuplet_start;
    bool tuplet_stop;
    bool triplet;
  };

  // A null `note` writes a rest. The elements must keep this order, because the MusicXML schema
  // fixes the sequence of a note's children.
  void write_note(const Piece& piece, const ScoreNote* note, bool chord, bool tie_stop, bool tie_start) {
    std::string& o = out_;
    o += "      <note>";
    // Marks the note as sounding with the previous one, so the chord advances the time only once.
    if (chord) o += "<chord/>";
    if (note) {
      const SpelledPitch pitch = spell(note->note, score_.key);
      o += "<pitch><step>";
      o += pitch.step;
      o += "</step>";
      if (pitch.alter != 0) o += "<alter>" + std::to_string(pitch.alter) + "</alter>";
      o += "<octave>" + std::to_string(pitch.octave) + "</octave></pitch>";
    } else {
      o += "<rest/>";
    }
    o += "<duration>" + std::to_string(piece.duration) + "</duration>";
    // The tie elements here describe the sound; the tied elements under notations draw the curve.
    // Both are needed.
    if (tie_stop) o += "<tie type=\"stop\"/>";
    if (tie_start) o += "<tie type=\"start\"/>";
    o += "<voice>1</voice><type>" + std::string(piece.value.type()) + "</type>";
    if (piece.value.dotted()) o += "<dot/>";
    if (piece.triplet) o += "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    // The tuplet's bracket belongs to the chord's first note only.
    const bool start_bracket = piece.tuplet_start && !chord;
    const bool stop_bracket = piece.tuplet_stop && !chord;
    // Avoids an empty notations element when there is nothing to put in it.
    if (tie_stop || tie_start || start_bracket || stop_bracket) {
      o += "<notations>";
      if (tie_stop) o += "<tied type=\"stop\"/>";
      if (tie_start) o += "<tied type=\"start\"/>";
      if (start_bracket) o += "<tuplet type=\"start\" bracket=\"yes\"/>";
      if (stop_bracket) o += "<tuplet type=\"stop\"/>";
      o += "</notations>";
    }
    o += "</note>\n";
  }

  std::string& out_;
  const Score& score_;
  const ScorePart& part_;
  const bool with_tempo_;
  const std::int64_t bar_;
  // The first tempo mark not yet passed. It is never reset, so write() can run only once per
  // object.
  std::size_t next_tempo_ = 0;
};

// Appended rather than `"P" + ...`: GCC 12 warns of overlapping copies (-Wrestrict) in that
// operator at -O3, a false alarm that breaks a build with warnings as errors.
std::string part_id(std::size_t index) {
  // Ids count from 1, and the part list and the part elements both take them from here, since a
  // reader matches the two by id.
  std::string id = "P";
  id += std::to_string(index + 1);
  return id;
}

void write_part_list(std::string& out, const Score& score) {
  out += "  <part-list>\n";
  for (std::size_t i = 0; i < score.parts.size(); ++i) {
    const ScorePart& part = score.parts[i];
    const std::string id = part_id(i);
    const std::string name = escaped_text(general_midi_instrument(part.program));
    // A program above 127 plays as program 0 in the MIDI file, and so here.
    const int program = part.program <= 127 ? part.program : 0;
    out += "    <score-part id=\"" + id + "\">\n      <part-name>" + name + "</part-name>\n";
    out += "      <score-instrument id=\"" + id + "-I1\"><instrument-name>" + name +
           "</instrument-name></score-instrument>\n";
    // MusicXML counts channels and programs from 1: the track number goes in as it is, while
    // program 0 is written as 1. The "-I1" id has to equal that of the score-instrument above.
    out += "      <midi-instrument id=\"" + id + "-I1\"><midi-channel>" + std::to_string(part.track) +
           "</midi-channel><midi-program>" + std::to_string(program + 1) + "</midi-program></midi-instrument>\n";
    out += "    </score-part>\n";
  }
  out += "  </part-list>\n";
}

}  // namespace

std::string escaped_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t length = utf8_length(text, i);
    if (length == 0) {
      escaped += "\xEF\xBF\xBD";
      // Only one byte is skipped, so decoding resumes at the next possible lead byte; two bad
      // bytes in a row give two replacement characters.
      ++i;
      continue;
    }
    if (length == 1) {
      switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default:
          // Carriage returns are dropped here along with the other control characters.
          if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') escaped += c;
      }
    } else {
      escaped.append(text.substr(i, length));
    }
    i += length;
  }
  return escaped;
}

std::string musicxml_document(const Score& score, const std::string& title) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
      "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
      "<score-partwise version=\"3.1\">\n";
  if (!title.empty()) out += "  <work><work-title>" + escaped_text(title) + "</work-title></work>\n";
  out += "  <identification><encoding><software>sdw2mid</software></encoding></identification>\n";
  write_part_list(out, score);
  for (std::size_t i = 0; i < score.parts.size(); ++i) {
    out += "  <part id=\"" + part_id(i) + "\">\n";
    // Just the first part gets the tempo marks, so they are not repeated on every staff; this also
    // adds cuts to that part alone.
    PartWriter(out, score, score.parts[i], i == 0).write();
    out += "  </part>\n";
  }
  out += "</score-partwise>\n";
  return out;
}

bool write_musicxml(const std::string& path, const Drawing& drawing, const ConversionOptions& options,
                    const std::string& title, bool compressed) {
  const std::optional<Score> score = score_of(drawing, options);
  if (!score) return false;
  const std::string document = musicxml_document(*score, title);
  platform::ReplacingFile file;
  if (compressed) {
    const auto archive = compressed_musicxml(document);
    // The archive is tested before the path is opened, so a failed compression never touches the
    // target.
    if (!archive || !file.open(path) || !file.write(archive->data(), archive->size())) return false;
  } else {
    if (!file.open(path) || !file.write(document.data(), document.size())) return false;
  }
  // Reached only after every write succeeded; the earlier returns leave the new file uncommitted.
  return file.commit();
}

}  // namespace sonarod::converter
