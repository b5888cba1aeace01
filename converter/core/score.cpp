#include "converter/core/score.h"

#include <algorithm>
#include <array>
#include <map>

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
  for (auto& track : started) track.fill(-1);
  const std::int64_t origin = timeline.start_tick;
  for_each_note_event(drawing, timeline.frames, [&](int track, const NoteEvent& event) {
    std::int64_t& start = started[std::size_t(track - 1)][event.note];
    if (event.on) {
      start = event.tick;
    } else if (start >= 0) {
      notes[std::size_t(track - 1)].push_back({std::max<std::int64_t>(0, start - origin),
                                               std::max<std::int64_t>(0, event.tick - origin), event.note});
      start = -1;
    }
  });
  return notes;
}

// What the ticks inside one span say about its grid.
struct SpanTicks {
  bool all_on_triplet_grid = true;
  bool some_off_plain_grid = false;
};

}  // namespace

Span span_at(std::int64_t position_in_bar, std::int64_t bar_ticks, int divisions) {
  const std::int64_t start = position_in_bar / divisions * divisions;
  return {start, std::min<std::int64_t>(divisions, bar_ticks - start)};
}

bool may_be_triplet(const Span& span, int divisions) {
  return span.length == divisions || span.length * 2 == divisions || span.length * 4 == divisions;
}

std::vector<ScoreNote> round_to_written_grid(const std::vector<ScoreNote>& notes, std::int64_t bar_ticks, int divisions) {
  const std::int64_t plain = divisions / 8;     // a thirty-second
  const std::int64_t triplet = divisions / 12;  // a triplet thirty-second
  // The span (its first tick) that `tick` lies inside, or nothing when it lies on a span's start.
  auto inner_span = [&](std::int64_t tick) -> std::optional<std::pair<std::int64_t, Span>> {
    const std::int64_t bar_start = tick / bar_ticks * bar_ticks;
    const Span span = span_at(tick - bar_start, bar_ticks, divisions);
    if (tick - bar_start == span.start) return std::nullopt;
    return std::pair{bar_start + span.start, span};
  };
  std::map<std::int64_t, SpanTicks> spans;
  for (const ScoreNote& note : notes) {
    for (const std::int64_t tick : {note.start, note.end}) {
      const auto span = inner_span(tick);
      if (!span) continue;
      SpanTicks& info = spans[span->first];
      info.all_on_triplet_grid = info.all_on_triplet_grid && (tick - span->first) % triplet == 0;
      info.some_off_plain_grid = info.some_off_plain_grid || (tick - span->first) % plain != 0;
    }
  }
  auto written = [&](std::int64_t tick) {
    const auto span = inner_span(tick);
    if (!span) return tick;
    const SpanTicks& info = spans[span->first];
    if (may_be_triplet(span->second, divisions) && info.all_on_triplet_grid && info.some_off_plain_grid) return tick;
    return quantized_tick(tick, plain);
  };
  std::vector<ScoreNote> rounded;
  rounded.reserve(notes.size());
  for (const ScoreNote& note : notes) {
    const ScoreNote on_grid{written(note.start), written(note.end), note.note};
    if (on_grid.end > on_grid.start) rounded.push_back(on_grid);
  }
  std::sort(rounded.begin(), rounded.end(),
            [](const ScoreNote& a, const ScoreNote& b) { return a.start != b.start ? a.start < b.start : a.note < b.note; });
  return rounded;
}

std::optional<Score> score_of(const Drawing& drawing, const ConversionOptions& options) {
  const std::optional<FrameTimeline> timeline = build_frame_timeline(drawing, options);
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
  if (score.tempo_marks.empty()) score.tempo_marks.push_back({0, 120});
  const std::int64_t bar = score.bar_ticks();
  std::int64_t last_tick = std::max<std::int64_t>(1, timeline->frames.back().tick - timeline->start_tick);
  std::array<double, 12> durations{};
  const auto notes = sounding_notes(drawing, *timeline);
  for (int track = 1; track <= 8; ++track) {
    std::vector<ScoreNote> written = round_to_written_grid(notes[std::size_t(track - 1)], bar, score.divisions);
    if (written.empty()) continue;
    for (const ScoreNote& note : written) {
      durations[note.note % 12] += double(note.end - note.start);
      last_tick = std::max(last_tick, note.end);
    }
    score.parts.push_back({track, drawing.programs[std::size_t(track - 1)], std::move(written)});
  }
  if (score.parts.empty()) score.parts.push_back({1, drawing.programs[0], {}});
  score.key = estimate_key(durations);
  score.bars = int((last_tick + bar - 1) / bar);
  return score;
}

}  // namespace sonarod::converter
