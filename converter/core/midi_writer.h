// The Standard MIDI File the converter writes: format 1, nine tracks, TimeBase ticks per quarter
// note. Track 0 holds the tempo (and in metre mode the time signature and the tempo changes);
// track t = 1..8 holds the notes of colour codes t and t + 8 on MIDI channel t − 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "converter/core/drawing.h"
#include "converter/core/options.h"

namespace sonarod::converter {

// The event bytes of one track as they are collected, and the absolute tick they have reached.
struct TrackData {
  std::vector<std::uint8_t> bytes;
  std::int64_t time = 0;
};

inline constexpr int TrackCount = 9;
// The largest delta time a variable-length quantity holds (four bytes of seven bits).
inline constexpr std::int64_t MaxDelta = 0x0FFFFFFF;
// The largest tempo that fits the three bytes of a tempo event, in microseconds per quarter note.
inline constexpr std::int64_t MaxTempo = 0xFFFFFF;

// Appends the delta time `delta` (≥ 0) as a variable-length quantity (one to four bytes, seven bits
// each, most significant first, the top bit set on all but the last) and adds it to the track's time.
// A delta above MaxDelta is carried by empty text events of delta MaxDelta before it.
void write_varlen(TrackData& track, std::int64_t delta);

// Appends the low `count` (1..3) bytes of `value`, most significant first.
void write_bytes(TrackData& track, std::uint32_t value, int count);

// Appends the delta time that brings the track to absolute tick `tick`; 0 when the track has
// already passed that tick, so a delta is never negative.
void write_time(TrackData& track, std::int64_t tick);

// The whole file content; nothing in metre mode with fewer than two rhythm lines.
std::optional<std::vector<std::uint8_t>> midi_file_bytes(const Drawing& drawing, const ConversionOptions& options);

// Converts the drawing and writes the MIDI file at `path`, replacing an existing file only once the
// new one is complete. False when the file cannot be written (or the drawing cannot be converted);
// an existing file then stays as it was.
bool write_midi(const std::string& path, const Drawing& drawing, const ConversionOptions& options);

}  // namespace sonarod::converter
