#include "converter/core/midi_writer.h"

#include <algorithm>
#include <array>

#include "common/midi_status.h"
#include "converter/core/timeline.h"
#include "platform/files/replacing_file.h"

namespace sonarod::converter {
namespace {

constexpr std::uint32_t DefaultTempo = 500000;  // microseconds per quarter note: 120 a minute

void write_tempo(TrackData& track, std::int64_t microseconds_per_quarter) {
  write_bytes(track, 0xFF5103, 3);
  write_bytes(track, std::uint32_t(std::clamp<std::int64_t>(microseconds_per_quarter, 0, MaxTempo)), 3);
}

void write_end_of_track(TrackData& track, std::int64_t end_tick) {
  write_time(track, end_tick);
  write_bytes(track, 0xFF2F00, 3);
}

TrackData tempo_track(const ConversionOptions& options, const FrameTimeline& timeline) {
  TrackData track;
  write_varlen(track, 0);
  write_tempo(track, DefaultTempo);
  if (options.metre_mode) {
    write_varlen(track, 20);
    write_bytes(track, 0xFF5804, 3);
    write_bytes(track, std::uint32_t(options.numerator), 1);
    write_bytes(track, std::uint32_t(options.denominator_power), 1);
    write_bytes(track, 0x1808, 2);  // 24 MIDI clocks a click, 8 thirty-second notes a quarter
  }
  for (const TempoChange& change : timeline.tempo_changes) {
    write_time(track, change.tick);
    write_tempo(track, change.microseconds_per_quarter);
  }
  write_end_of_track(track, timeline.end_tick);
  return track;
}

// A channel message as its bytes are written, status first: kind and channel, then the data bytes.
using common::MidiStatus;

std::uint32_t channel_message(MidiStatus kind, std::uint32_t channel, std::uint32_t data1, std::uint32_t data2) {
  return std::uint32_t(common::midi_status(kind, int(channel))) << 16 | data1 << 8 | data2;
}

// The set-up of track t (1..8): channel volume, its fine part and the program, at ticks 100 t,
// 100 t + 20 and 100 t + 40.
void write_track_setup(TrackData& track, int t, std::uint8_t program) {
  const std::uint32_t channel = std::uint32_t(t - 1);
  // A program above 127 cannot be a data byte; such a file gets program 0.
  const std::uint32_t safe_program = program <= 127 ? program : 0;
  write_varlen(track, 100 * t);
  write_bytes(track, channel_message(MidiStatus::ControlChange, channel, common::ChannelVolumeController, 127), 3);
  write_varlen(track, 20);
  write_bytes(track, channel_message(MidiStatus::ControlChange, channel, common::ChannelVolumeFineController, 127), 3);
  write_varlen(track, 20);
  write_bytes(track, channel_message(MidiStatus::ProgramChange, channel, safe_program, 0) >> 8, 2);
}

void write_note(TrackData& track, int t, const NoteEvent& note) {
  const std::uint32_t channel = std::uint32_t(t - 1);
  write_time(track, note.tick);
  if (note.on) {
    write_bytes(track, channel_message(MidiStatus::NoteOn, channel, note.note, 110), 3);
  } else {
    write_bytes(track, channel_message(MidiStatus::NoteOff, channel, note.note, 0), 3);
  }
}

// The 14-byte header chunk: "MThd", length 6, format 1, nine tracks, the division.
std::array<std::uint8_t, 14> header_chunk(int time_base) {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, TrackCount, std::uint8_t(time_base >> 8), std::uint8_t(time_base)};
}

// The 8-byte head of a track chunk: "MTrk" and the length of its data.
std::array<std::uint8_t, 8> track_head(const TrackData& track) {
  const auto length = std::uint32_t(track.bytes.size());
  return {'M', 'T', 'r', 'k', std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8),
          std::uint8_t(length)};
}

std::optional<std::array<TrackData, TrackCount>> all_tracks(const Drawing& drawing,
                                                            const ConversionOptions& options) {
  const std::optional<FrameTimeline> timeline = build_frame_timeline(drawing, options);
  if (!timeline) return std::nullopt;
  std::array<TrackData, TrackCount> tracks;
  tracks[0] = tempo_track(options, *timeline);
  for (int t = 1; t < TrackCount; ++t) write_track_setup(tracks[std::size_t(t)], t, drawing.programs[std::size_t(t - 1)]);
  // Each note event goes to its track as it is found, in the order of frames and columns.
  for_each_note_event(drawing, timeline->frames,
                      [&](int t, const NoteEvent& note) { write_note(tracks[std::size_t(t)], t, note); });
  for (int t = 1; t < TrackCount; ++t) write_end_of_track(tracks[std::size_t(t)], timeline->end_tick);
  return tracks;
}

}  // namespace

void write_varlen(TrackData& track, std::int64_t delta) {
  while (delta > MaxDelta) {
    // An empty text event only carries the time that one delta cannot hold.
    write_varlen(track, MaxDelta);
    write_bytes(track, 0xFF0100, 3);
    delta -= MaxDelta;
  }
  const std::uint32_t value = std::uint32_t(delta);
  for (int shift = 21; shift > 0; shift -= 7) {
    if (value >> shift) track.bytes.push_back(std::uint8_t(((value >> shift) & 0x7F) | 0x80));
  }
  track.bytes.push_back(std::uint8_t(value & 0x7F));
  track.time += delta;
}

void write_bytes(TrackData& track, std::uint32_t value, int count) {
  for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) track.bytes.push_back(std::uint8_t(value >> shift));
}

void write_time(TrackData& track, std::int64_t tick) { write_varlen(track, std::max<std::int64_t>(0, tick - track.time)); }

std::optional<std::vector<std::uint8_t>> midi_file_bytes(const Drawing& drawing, const ConversionOptions& options) {
  const auto tracks = all_tracks(drawing, options);
  if (!tracks) return std::nullopt;
  const auto header = header_chunk(options.time_base);
  std::size_t size = header.size();
  for (const TrackData& track : *tracks) size += 8 + track.bytes.size();
  std::vector<std::uint8_t> file;
  file.reserve(size);
  file.assign(header.begin(), header.end());
  for (const TrackData& track : *tracks) {
    const auto head = track_head(track);
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), track.bytes.begin(), track.bytes.end());
  }
  return file;
}

bool write_midi(const std::string& path, const Drawing& drawing, const ConversionOptions& options) {
  const auto tracks = all_tracks(drawing, options);
  if (!tracks) return false;
  platform::ReplacingFile file;
  if (!file.open(path)) return false;
  const auto header = header_chunk(options.time_base);
  if (!file.write(header.data(), header.size())) return false;
  for (const TrackData& track : *tracks) {
    const auto head = track_head(track);
    if (!file.write(head.data(), head.size())) return false;
    if (!file.write(track.bytes.data(), track.bytes.size())) return false;
  }
  return file.commit();
}

}  // namespace sonarod::converter
