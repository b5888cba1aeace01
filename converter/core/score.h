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

// A stretch of score ticks that a triplet bracket groups.
struct Span {
  std::int64_t start = 0;
  std::int64_t length = 0;

  friend bool operator==(const Span&, const Span&) = default;
};

struct ScorePart {
  int track = 1;  // 1..8, the MIDI channel track − 1
  std::uint8_t program = 0;
  std::vector<ScoreNote> notes;  // by start, then note
  std::vector<Span> triplets;    // the triplet groups, by start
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

// The triplet groups of one channel's notes (score ticks), by start. Each bar is cut into quarter
// spans from its bar line (what is left after whole quarters is one shorter span). A span whose
// note starts and ends inside it all lie on the triplet-thirty-second grid, not all on the plain
// one, is a triplet group; when that holds for one half of a quarter span and the other half is
// plain, and no note sounds through the middle, only that half (an eighth) is. A span of other than a quarter, an eighth or a sixteenth
// is never one.
std::vector<Span> triplet_spans(const std::vector<ScoreNote>& notes, std::int64_t bar_ticks, int divisions);

// Puts the notes of one channel onto the written grid: a tick inside one of `triplets` stays, any
// other goes to the nearest thirty-second; notes left without length are dropped. By start, then note.
std::vector<ScoreNote> round_to_written_grid(const std::vector<ScoreNote>& notes, const std::vector<Span>& triplets,
                                             int divisions);

}  // namespace sonarod::converter
