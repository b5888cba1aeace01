// From a drawing to timed events: the tick of every frame, the tempo changes, quantising, the
// merging of frames that share a tick, and the note-on and note-off events of the eight tracks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "converter/drawing.h"
#include "converter/options.h"

namespace sdw {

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
std::array<std::vector<NoteEvent>, 8> note_events(const Drawing& drawing, const std::vector<MergedFrame>& frames);

// All of the above. Nothing in metre mode with fewer than two rhythm lines.
std::optional<Timeline> build_timeline(const Drawing& drawing, const ConversionOptions& options);

}  // namespace sdw
