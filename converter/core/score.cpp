/*
 * Turns a drawing into a written score. Note events are paired into notes counted from the first
 * bar, each track's ticks are searched for triplet groups, and what lies outside those groups is
 * rounded to thirty-seconds. The groups must be found before rounding, because rounding would move
 * the ticks that reveal them. The rounded notes then give the key and, with the last frame, the
 * number of bars.
 */
#include "converter/core/score.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "converter/core/midi_writer.h"
#include "converter/core/tick_arithmetic.h"
#include "converter/core/timeline.h"

namespace sonarod::converter {
namespace {

// Pairs each track's note-on with its note-off (a column holds one mark at a time, so a note never
// overlaps itself within a track) into notes, in score ticks.
std::array<std::vector<ScoreNote>, 8> sounding_notes(const Drawing& drawing, const FrameTimeline& timeline) {
  std::array<std::vector<ScoreNote>, 8> notes;
  std::array<std::array<std::int64_t, 128>, 8> started{};
  // −1 marks a pitch that is not sounding; a start of 0 would pass the test below and make a note
  // from an off without an on.
  for (auto& track : started) track.fill(-1);
  const std::int64_t origin = timeline.start_tick;
  for_each_note_event(drawing, timeline.frames, [&](int track, const NoteEvent& event) {
    std::int64_t& start = started[std::size_t(track - 1)][event.note];
    if (event.on) {
      start = event.tick;
    } else if (start >= 0) {
      // Quantising can pull the first frames before the origin: 1920 with a step of 900 becomes
      // 1800, which would give −120, so it is held at 0.
      notes[std::size_t(track - 1)].push_back({std::max<std::int64_t>(0, start - origin),
                                               std::max<std::int64_t>(0, event.tick - origin), event.note});
      start = -1;
    }
  });
  return notes;
}

// Mixed covers spans that fit neither grid and triplet ticks in a span no bracket can group; both
// end up rounded to plain thirty-seconds.
enum class Grid { Plain, Triplet, Mixed };

// What the ticks inside a span of `length` from `start` ask for.
Grid grid_of(const std::vector<std::int64_t>& ticks, std::int64_t start, std::int64_t length, int divisions) {
  bool off_plain = false;
  bool on_triplet = true;
  for (const std::int64_t tick : ticks) {
    // Ticks on the span's edges lie on both grids and say nothing, so a span with no tick inside
    // is Plain.
    if (tick <= start || tick >= start + length) continue;
    // With 480 divisions the grids are 60 and 40 ticks: an offset of 160 is off the first and on
    // the second, while 120 is on both.
    off_plain = off_plain || (tick - start) % (divisions / 8) != 0;
    on_triplet = on_triplet && (tick - start) % (divisions / 12) == 0;
  }
  if (!off_plain) return Grid::Plain;
  // A bar of 7/16 at 480 divisions leaves a last span of 360 ticks, which is none of these
  // lengths.
  const bool groupable = length == divisions || length * 2 == divisions || length * 4 == divisions;
  return on_triplet && groupable ? Grid::Triplet : Grid::Mixed;
}

// The quarter span of the bar at `bar_start` that `tick` lies in.
Span quarter_span(std::int64_t tick, std::int64_t bar_ticks, int divisions) {
  // For a 3/8 bar of 720 ticks at 480 divisions, tick 1300 falls in the bar at 720 and gives the
  // span from 1200 with length 240.
  const std::int64_t bar_start = tick / bar_ticks * bar_ticks;
  const std::int64_t start = (tick - bar_start) / divisions * divisions;
  return {bar_start + start, std::min<std::int64_t>(divisions, bar_ticks - start)};
}

}  // namespace

std::vector<Span> triplet_spans(const std::vector<ScoreNote>& notes, std::int64_t bar_ticks, int divisions) {
  // The ticks inside each quarter span, by the span's start.
  std::map<std::int64_t, std::vector<std::int64_t>> inside;
  for (const ScoreNote& note : notes) {
    for (const std::int64_t tick : {note.start, note.end}) {
      // A note ending exactly on a boundary is filed under the next span, where grid_of ignores
      // it.
      inside[quarter_span(tick, bar_ticks, divisions).start].push_back(tick);
    }
  }
  // The quarter spans whose middle a note sounds through: their halves are not groups of their own
  // (triplet quarters cross it, triplet sixteenths after an eighth do not).
  std::set<std::int64_t> crossed;
  for (const ScoreNote& note : notes) {
    // Starts at the first listed span less than a quarter before the note; earlier ones are over
    // when it begins.
    for (auto span = inside.upper_bound(note.start - divisions); span != inside.end() && span->first < note.end; ++span) {
      const std::int64_t middle = span->first + divisions / 2;
      if (note.start < middle && middle < note.end) crossed.insert(span->first);
    }
  }
  std::vector<Span> spans;
  for (const auto& [start, ticks] : inside) {
    const Span quarter = quarter_span(start, bar_ticks, divisions);
    if (quarter.length == divisions && !crossed.contains(start)) {
      const std::int64_t half = divisions / 2;
      // The halves are tried before the whole: an eighth at 0 followed by triplet sixteenths at
      // 240, 320 and 400 also fits the triplet grid as a quarter, but only the second half needs a
      // bracket.
      const Grid first = grid_of(ticks, start, half, divisions);
      const Grid second = grid_of(ticks, start + half, half, divisions);
      if (first == Grid::Triplet && second == Grid::Plain) {
        spans.push_back({start, half});
        continue;
      }
      if (first == Grid::Plain && second == Grid::Triplet) {
        spans.push_back({start + half, half});
        continue;
      }
    }
    // Reached by crossed or shortened spans and by quarters whose halves did not settle it, such
    // as two triplet halves.
    if (grid_of(ticks, start, quarter.length, divisions) == Grid::Triplet) spans.push_back(quarter);
  }
  // The map's order leaves the spans sorted and without overlap, which the binary search in
  // round_to_written_grid needs.
  return spans;
}

std::vector<ScoreNote> round_to_written_grid(const std::vector<ScoreNote>& notes, const std::vector<Span>& triplets,
                                             int divisions) {
  auto written = [&](std::int64_t tick) {
    // The last triplet span starting before the tick; the tick stays when it lies inside it.
    auto after = std::upper_bound(triplets.begin(), triplets.end(), tick,
                                  [](std::int64_t t, const Span& span) { return t < span.start; });
    // A tick on the span's end counts as outside, but the ends triplet_spans makes are whole
    // thirty-seconds, so it rounds to itself.
    if (after != triplets.begin() && tick < std::prev(after)->start + std::prev(after)->length) return tick;
    return quantized_tick(tick, divisions / 8);
  };
  std::vector<ScoreNote> rounded;
  rounded.reserve(notes.size());
  for (const ScoreNote& note : notes) {
    const ScoreNote on_grid{written(note.start), written(note.end), note.note};
    // At 480 divisions a plain note from 10 to 25 has both ends rounded to 0 and is dropped.
    if (on_grid.end > on_grid.start) rounded.push_back(on_grid);
  }
  // The notes arrive in the order they ended, so they have to be sorted by start here.
  std::sort(rounded.begin(), rounded.end(),
            [](const ScoreNote& a, const ScoreNote& b) { return a.start != b.start ? a.start < b.start : a.note < b.note; });
  return rounded;
}

std::optional<Score> score_of(const Drawing& drawing, const ConversionOptions& options) {
  const std::optional<FrameTimeline> timeline = build_frame_timeline(drawing, options);
  // The frames must not be empty, since the last one is read below.
  if (!timeline || timeline->frames.empty()) return std::nullopt;
  Score score;
  score.divisions = options.time_base;
  if (options.metre_mode) {
    score.numerator = options.numerator;
    score.denominator = options.denominator();
    for (const TempoChange& change : timeline->tempo_changes) {
      // Limited as the MIDI file limits it.
      const std::int64_t microseconds = std::clamp<std::int64_t>(change.microseconds_per_quarter, 1, MaxTempo);
      score.tempo_marks.push_back({std::max<std::int64_t>(0, change.tick - timeline->start_tick), 60e6 / double(microseconds)});
    }
  }
  // Metre mode has at least one tempo stretch, so this serves free time.
  if (score.tempo_marks.empty()) score.tempo_marks.push_back({0, 120});
  // Taken only after the divisions and the signature are set, as it is computed from them.
  const std::int64_t bar = score.bar_ticks();
  // Counting the last frame keeps closing silence in the score, and the minimum of 1 ensures at
  // least one bar.
  std::int64_t last_tick = std::max<std::int64_t>(1, timeline->frames.back().tick - timeline->start_tick);
  std::array<double, 12> durations{};
  const auto notes = sounding_notes(drawing, *timeline);
  for (int track = 1; track <= 8; ++track) {
    const std::vector<ScoreNote>& drawn = notes[std::size_t(track - 1)];
    std::vector<Span> triplets = triplet_spans(drawn, bar, score.divisions);
    std::vector<ScoreNote> written = round_to_written_grid(drawn, triplets, score.divisions);
    if (written.empty()) continue;
    for (const ScoreNote& note : written) {
      // Octaves are folded together and long notes weigh more; all zeros give C major.
      durations[note.note % 12] += double(note.end - note.start);
      last_tick = std::max(last_tick, note.end);
    }
    score.parts.push_back({track, drawing.programs[std::size_t(track - 1)], std::move(written), std::move(triplets)});
  }
  if (score.parts.empty()) score.parts.push_back({1, drawing.programs[0], {}, {}});
  score.key = estimate_key(durations);
  // Rounds up: with bars of 1920 ticks, a last tick of 1920 makes one bar and 1921 makes two.
  score.bars = int((last_tick + bar - 1) / bar);
  return score;
}

}  // namespace sonarod::converter
