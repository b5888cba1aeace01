// The drawing as a score: the MIDI file's conversion (the ticks, the tempo map, quantising) with its
// notes paired into sounding notes per channel and put onto the values a score can write.
//
// Score ticks count from the first bar: the tick of the first rhythm line in metre mode, of the
// drawing's first frame in free time (the MIDI file's lead-in before it holds no music). Every note
// start and end is put onto the grid of thirty-seconds, or of triplet thirty-seconds where the ticks
// of a quarter's span lie on the triplet grid and not all on the plain one; a note that this leaves
// without length is left out.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "converter/core/drawing.h"
#include "converter/core/options.h"
#include "converter/core/score_notation.h"

namespace sonarod::converter {

struct ScoreNote {
  std::int64_t start = 0;  // score ticks
  std::int64_t end = 0;
  std::uint8_t note = 0;  // MIDI note

  friend bool operator==(const ScoreNote&, const ScoreNote&) = default;
};

struct ScorePart {
  int track = 1;  // 1..8, the MIDI channel track − 1
  std::uint8_t program = 0;
  std::vector<ScoreNote> notes;  // by start, then note
};

struct TempoMark {
  std::int64_t tick = 0;
  double quarters_per_minute = 120;
};

struct Score {
  int divisions = 480;  // ticks per quarter note: the time base
  int numerator = 4;
  int denominator = 4;
  int bars = 1;
  std::vector<TempoMark> tempo_marks;  // by tick, the first at 0
  std::vector<ScorePart> parts;        // the tracks that hold notes; track 1 alone when none does
  Key key;

  std::int64_t bar_ticks() const { return std::int64_t{4} * divisions * numerator / denominator; }
};

// The score of the drawing converted with `options`. Nothing in metre mode with fewer than two
// rhythm lines. Free time is written in 4/4.
std::optional<Score> score_of(const Drawing& drawing, const ConversionOptions& options);

// The tick length of the spans that triplets group: a quarter note from each bar line, and what is
// left of the bar after whole quarters. A span of a quarter, an eighth or a sixteenth may be a triplet.
struct Span {
  std::int64_t start = 0;  // ticks from the bar line
  std::int64_t length = 0;
};
Span span_at(std::int64_t position_in_bar, std::int64_t bar_ticks, int divisions);
bool may_be_triplet(const Span& span, int divisions);

// Puts the notes of one channel onto the written grid (see above); `notes` in score ticks.
std::vector<ScoreNote> round_to_written_grid(const std::vector<ScoreNote>& notes, std::int64_t bar_ticks, int divisions);

}  // namespace sonarod::converter
