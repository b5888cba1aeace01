/*
 * Gives each frame of a drawing a tick and reduces the frames to those with distinct ticks, from
 * which note events are read. Ticks come from the fixed tempo or from the spacing of rhythm lines;
 * tempos are measured on them before quantising moves them. build_frame_timeline stops at the
 * merged frames, and build_timeline goes on to collect the events per track.
 */
#include "converter/core/timeline.h"

#include "converter/core/tick_arithmetic.h"

namespace sonarod::converter {
namespace {

FrameTicks free_time_ticks(const Drawing& drawing, const ConversionOptions& options) {
  FrameTicks ticks;
  ticks.first_line = 0;
  ticks.last_line = drawing.frame_count - 1;
  // Comes to 960 for each allowed time base.
  ticks.start_tick = first_multiple_from_900(options.time_base);
  ticks.tick.resize(std::size_t(drawing.frame_count));
  for (int frame = 0; frame < drawing.frame_count; ++frame) {
    // Computed from the frame number rather than by adding steps, so rounding does not build up:
    // at 480, one frame is 19.2 ticks, giving 979 for frame 1 and exactly 1056 for frame 5.
    ticks.tick[std::size_t(frame)] = free_time_tick(ticks.start_tick, options.time_base, frame);
  }
  // The drawing's end is the tick of the frame after the last, plus one quarter note of room.
  ticks.end_tick = free_time_tick(ticks.start_tick, options.time_base, drawing.frame_count) + options.time_base;
  return ticks;
}

// The next rhythm line after `frame`, at most `last`.
int next_rhythm_line(const Drawing& drawing, const ConversionOptions& options, int frame, int last) {
  // Steps off the current line before testing, or it would find itself; the caller must pass a
  // frame before `last`.
  do ++frame;
  while (frame < last && !is_rhythm_line(drawing, options, frame));
  return frame;
}

std::optional<FrameTicks> metre_ticks(const Drawing& drawing, const ConversionOptions& options) {
  int first = -1;
  int last = -1;
  for (int frame = 0; frame < drawing.frame_count; ++frame) {
    if (!is_rhythm_line(drawing, options, frame)) continue;
    if (first < 0) first = frame;
    last = frame;
  }
  // A single line encloses no gap to measure.
  if (first < 0 || first == last) return std::nullopt;

  FrameTicks ticks;
  ticks.first_line = first;
  ticks.last_line = last;
  // A multiple of the bar length, so the first rhythm line falls on a bar line: 1440 for 3/4 at
  // 480.
  ticks.start_tick = first_multiple_from_900(options.bar_ticks());
  // Frames before the first line and after the last keep tick 0 and must not be read as times.
  ticks.tick.resize(std::size_t(drawing.frame_count));
  const std::int64_t interval = options.interval_ticks();
  std::int64_t gap_tick = ticks.start_tick;
  for (int current = first; current != last;) {
    const int next = next_rhythm_line(drawing, options, current, last);
    // Includes the next line so that the final one, which opens no gap, gets its tick; other lines
    // are written again with the same value.
    for (int frame = current; frame <= next; ++frame) {
      // With 50 frames to a bar of 1920 ticks, the tenth frame after the line is 384 ticks in.
      ticks.tick[std::size_t(frame)] = interpolated_tick(gap_tick, frame - current, next - current, interval);
    }
    gap_tick += interval;
    current = next;
  }
  ticks.end_tick = ticks.tick[std::size_t(last)] + options.bar_ticks();
  return ticks;
}

}  // namespace

std::optional<FrameTicks> frame_ticks(const Drawing& drawing, const ConversionOptions& options) {
  if (drawing.frame_count < 1) return std::nullopt;
  if (!options.metre_mode) return free_time_ticks(drawing, options);
  return metre_ticks(drawing, options);
}

// Needs metre-mode ticks: there the last frame is a rhythm line, so every stretch counts at least
// one line and the division has no zero divisor.
std::vector<TempoChange> tempo_changes(const Drawing& drawing, const ConversionOptions& options,
                                       const FrameTicks& ticks) {
  std::vector<TempoChange> changes;
  const bool bars = options.line_unit == LineUnit::Bar;
  for (int current = ticks.first_line; current != ticks.last_line;) {
    int lines = 0;
    int next = current;
    do {
      ++next;
      // Leaves out the stretch's opening line and counts its closing one, which gives the number
      // of gaps. One 4/4 bar over 100 frames yields 500000 microseconds. If both colours are equal
      // and tempo changes are on, each gap is its own stretch.
      lines += is_rhythm_line(drawing, options, next);
    } while (next != ticks.last_line &&
             !(options.tempo_changes && drawing.rows[std::size_t(next)][0] == options.tempo_colour));
    changes.push_back({ticks.tick[std::size_t(current)],
                       tempo_of_stretch(options.denominator(), options.numerator, bars, next - current, lines)});
    current = next;
  }
  return changes;
}

std::vector<MergedFrame> quantize_and_merge(const FrameTicks& ticks, int step) {
  std::vector<MergedFrame> merged;
  merged.reserve(std::size_t(ticks.last_line - ticks.first_line + 1));
  for (int frame = ticks.first_line; frame <= ticks.last_line; ++frame) {
    const std::int64_t tick = quantized_tick(ticks.tick[std::size_t(frame)], step);
    // A frame whose tick equals the previous one replaces it: the run keeps its last frame.
    if (!merged.empty() && merged.back().tick == tick) {
      // With a step of 60, ticks 960 and 979 both become 960 and the second row stays; a mark
      // found only in a replaced row makes no event.
      merged.back().row = frame;
    } else {
      merged.push_back({tick, frame});
    }
  }
  return merged;
}

std::array<std::vector<NoteEvent>, 8> note_events(const Drawing& drawing, const std::vector<MergedFrame>& frames) {
  std::array<std::vector<NoteEvent>, 8> tracks;
  for_each_note_event(drawing, frames,
                      [&](int track, const NoteEvent& event) { tracks[std::size_t(track - 1)].push_back(event); });
  return tracks;
}

std::optional<FrameTimeline> build_frame_timeline(const Drawing& drawing, const ConversionOptions& options) {
  const std::optional<FrameTicks> ticks = frame_ticks(drawing, options);
  if (!ticks) return std::nullopt;
  FrameTimeline timeline;
  // Stays unquantised, so the first merged frame may lie before or after it.
  timeline.start_tick = ticks->start_tick;
  timeline.end_tick = ticks->end_tick;
  if (options.metre_mode) timeline.tempo_changes = tempo_changes(drawing, options, *ticks);
  // The free-time mode neither quantises nor merges; its ticks strictly increase already.
  timeline.frames = quantize_and_merge(*ticks, options.metre_mode ? options.quantize : 1);
  return timeline;
}

std::optional<Timeline> build_timeline(const Drawing& drawing, const ConversionOptions& options) {
  std::optional<FrameTimeline> frames = build_frame_timeline(drawing, options);
  if (!frames) return std::nullopt;
  Timeline timeline;
  timeline.end_tick = frames->end_tick;
  // Only the tempo list is moved out; the merged frames are still needed on the next line.
  timeline.tempo_changes = std::move(frames->tempo_changes);
  timeline.track_notes = note_events(drawing, frames->frames);
  return timeline;
}

}  // namespace sonarod::converter
