// From a drawing to timed events: the tick of every frame, the tempo changes, quantising, the
// merging of frames that share a tick, and the note-on and note-off events of the eight tracks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "converter/core/drawing.h"
#include "converter/core/options.h"

namespace sonarod::converter {

struct TempoChange {
  std::int64_t tick;
  std::int64_t microseconds_per_quarter;  // as computed; the writer limits it to three bytes
};

struct NoteEvent {
  std::int64_t tick;
  bool on;
  std::uint8_t note;  // MIDI note 35..108

  friend bool operator==(const NoteEvent&, const NoteEvent&) = default;
};

// The ticks of the frames taken into the file, before quantising.
struct FrameTicks {
  int first_line = 0;  // first frame taken into the file
  int last_line = 0;   // last frame taken into the file
  std::int64_t start_tick = 0;
  std::int64_t end_tick = 0;        // tick of the end of every track
  std::vector<std::int64_t> tick;   // indexed by frame; meaningful for first_line..last_line
};

// One frame that survives merging: its tick and the drawing row whose cells it keeps.
struct MergedFrame {
  std::int64_t tick;
  int row;
};

struct Timeline {
  std::int64_t end_tick = 0;
  std::vector<TempoChange> tempo_changes;                // metre mode only, in tick order
  std::array<std::vector<NoteEvent>, 8> track_notes;    // tracks 1..8 at index 0..7
};

// The ticks of the frames. Free-time mode: every frame at the fixed tempo from tick 960 on (for
// every time base). Metre mode: each gap between successive rhythm lines becomes exactly one
// interval (beat or bar), frames inside a gap are interpolated; nothing when there are fewer than
// two rhythm lines.
std::optional<FrameTicks> frame_ticks(const Drawing& drawing, const ConversionOptions& options);

// Metre mode: one average tempo per stretch between tempo lines (the whole drawing without tempo
// changes), at the tick of the stretch's first line.
std::vector<TempoChange> tempo_changes(const Drawing& drawing, const ConversionOptions& options,
                                       const FrameTicks& ticks);

// Quantises the ticks of first_line..last_line to multiples of `step` and merges every run of
// frames with equal ticks into its last frame, so that ticks strictly increase. Without
// quantising (free-time mode) pass step 1.
std::vector<MergedFrame> quantize_and_merge(const FrameTicks& ticks, int step);

// The note events of the merged frames. The last frame closes the drawing (its pen cells count as
// empty, so every note has ended there). A mark sounds from its first frame to the frame after its
// last; within a track the events stand in the order of frames, then columns, off before on.
// `emit(track, event)` receives each event (track 1..8) in that order.
template <typename Emit>
void for_each_note_event(const Drawing& drawing, const std::vector<MergedFrame>& frames, Emit&& emit);

// The same, collected per track (tracks 1..8 at index 0..7).
std::array<std::vector<NoteEvent>, 8> note_events(const Drawing& drawing, const std::vector<MergedFrame>& frames);

// All of the above. Nothing in metre mode with fewer than two rhythm lines.
std::optional<Timeline> build_timeline(const Drawing& drawing, const ConversionOptions& options);

// The timeline without its note events: the merged frames stand in for them, so a writer can take
// the events one by one (for_each_note_event) without collecting them first.
struct FrameTimeline {
  std::int64_t start_tick = 0;  // the tick of the first frame taken, before quantising
  std::int64_t end_tick = 0;
  std::vector<TempoChange> tempo_changes;
  std::vector<MergedFrame> frames;
};
std::optional<FrameTimeline> build_frame_timeline(const Drawing& drawing, const ConversionOptions& options);

template <typename Emit>
void for_each_note_event(const Drawing& drawing, const std::vector<MergedFrame>& frames, Emit&& emit) {
  if (frames.empty()) return;
  static const common::DrawingRow closed_row{};
  const std::size_t last = frames.size() - 1;
  // The cells of merged frame i; the last frame is closed.
  auto cells = [&](std::size_t i) -> const common::DrawingRow& {
    return i == last ? closed_row : drawing.rows[std::size_t(frames[i].row)];
  };
  auto event = [&](std::uint8_t cell, std::int64_t tick, bool on, int column) {
    emit(track_of_cell(cell), NoteEvent{tick, on, std::uint8_t(common::midi_note_of_column(column))});
  };
  const common::DrawingRow& first = cells(0);
  for (int column = common::FirstPenColumn; column <= common::LastPenColumn; ++column) {
    if (first[column] != 0) event(first[column], frames[0].tick, true, column);
  }
  for (std::size_t i = 1; i <= last; ++i) {
    const common::DrawingRow& previous = cells(i - 1);
    const common::DrawingRow& current = cells(i);
    const std::int64_t tick = frames[i].tick;
    for (int column = common::FirstPenColumn; column <= common::LastPenColumn; ++column) {
      const std::uint8_t p = previous[column];
      const std::uint8_t c = current[column];
      if (p == c) continue;
      if (p != 0) event(p, tick, false, column);
      if (c != 0) event(c, tick, true, column);
    }
  }
}

}  // namespace sonarod::converter
