/*
 * Turns playback frames into MIDI short messages and keeps in the session which notes are still
 * sounding. Every message passes through one helper, which drops it while the output is closed, so
 * open_midi must succeed first. Drawn notes are compared frame by frame with the slots in
 * session.midi.sounding, and those slots later tell midi_off what to silence. The click keeps no
 * such state: its note-off is worked out again from an earlier frame.
 */
#include "viewer/playback/midi.h"

#include <algorithm>
#include <cstring>

#include "common/midi_status.h"
#include "platform/audio/midi_out.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

using common::midi_status;
using common::ChannelVolumeController;
using common::ChannelVolumeFineController;
using common::MidiStatus;


int clamp_midi_value(int value) { return std::clamp(value, 0, 127); }
int clamp_midi_delay(int frames) { return std::clamp(frames, 0, 30); }

namespace {

void send_midi_via(Session& session, platform::MidiOut* via, int status, int data1, int data2) {
  // A given route replaces only the destination; the session must still be open for anything to go
  // out.
  platform::MidiOut* out = via != nullptr ? via : session.midi.output;
  if (!session.midi.opened || out == nullptr) return;
  out->short_message(platform::pack_short_message(status, clamp_midi_value(data1), clamp_midi_value(data2)));
}

}  // namespace

void send_midi(Session& session, int status, int data1, int data2) {
  send_midi_via(session, nullptr, status, data1, data2);
}

bool open_midi(Session& session, platform::MidiOut* device) {
  session.midi.output = device;
  session.midi.opened = false;
  if (device == nullptr) return false;
  session.midi.opened = true;  // so that send_midi reaches the device
  for (int ch = 0; ch <= 8; ++ch) {
    session.midi.velocity[ch] = 127;
    session.midi.program[ch] = 0;
    send_midi(session, midi_status(MidiStatus::ControlChange, ch), ChannelVolumeController, 127);
    send_midi(session, midi_status(MidiStatus::ControlChange, ch), ChannelVolumeFineController, 127);
  }
  session.midi.delay_frames = 0;
  return true;
}

// Nothing is sent here, and midi_off does nothing once the output is closed, so silence sounding
// notes before this call.
void close_midi(Session& session) {
  session.midi.opened = false;
  session.midi.output = nullptr;
}

void forget_notes(Session& session) {
  std::memset(session.midi.clicked_notes, 0, sizeof session.midi.clicked_notes);
  std::memset(session.midi.sounding, 0, sizeof session.midi.sounding);
}

void midi_off(Session& session) {
  if (!session.midi.opened) return;
  for (int ch = 0; ch <= 8; ++ch) {
    for (int& slot : session.midi.sounding[ch]) {
      if (slot != 0) {
        send_midi(session, midi_status(MidiStatus::NoteOff, ch), midi_note_of_column(slot), 0);
        slot = 0;
      }
    }
  }
}

void set_midi_program(Session& session) {
  if (!session.midi.opened) return;
  for (int ch = 0; ch <= 8; ++ch)
    send_midi(session, midi_status(MidiStatus::ProgramChange, ch), session.midi.program[ch]);
}

// Colours 1 and 9 both give channel 1, and 8 and 16 both give channel 8.
int channel_of_mark(std::uint8_t code) {
  const int colour = colour_of_code(code);
  if (colour == 0 || colour > 16) return 0;
  return colour > 8 ? colour - 8 : colour;
}

void play_drawn_notes(Session& session, int f, platform::MidiOut* via) {
  if (!session.midi.opened) return;  // a slot holds a note only while its note-on has gone out
  const bool inside = f >= 0 && f < FrameCapacity;
  const auto mark = [&](int col) -> std::uint8_t {
    return inside && col >= FirstNoteColumn && col <= LastNoteColumn ? session.drawing[f][col] : 0;
  };

  // Ended notes are released first, so their slots are free for notes that start on this same
  // frame. Outside the drawing each mark reads as 0, which releases every slot here.
  for (int ch = 1; ch <= 8; ++ch) {
    for (int& slot : session.midi.sounding[ch]) {
      if (slot != 0 && channel_of_mark(mark(slot)) != ch) {
        send_midi_via(session, via, midi_status(MidiStatus::NoteOff, ch), midi_note_of_column(slot), 0);
        slot = 0;
      }
    }
  }
  if (!inside) return;

  for (int col = FirstNoteColumn; col <= LastNoteColumn; ++col) {
    const std::uint8_t raw = session.drawing[f][col];
    const int ch = channel_of_mark(raw);
    if (ch == 0) continue;
    bool is_new = false;
    // Looking back three frames catches a start the ticks skipped: a mark beginning at frame 100
    // is still new at 102, since frame 99 differs, but no longer at 103.
    for (int k = 1; k <= 3 && !is_new; ++k) {
      is_new = f - k < 0 || session.drawing[f - k][col] != raw;
    }
    if (!is_new) continue;
    int* slots = session.midi.sounding[ch];
    // The look-back finds the same mark new on up to three frames running; a column already in a
    // slot is not started again.
    if (std::find(slots, slots + 8, col) != slots + 8) continue;
    int* free_slot = std::find(slots, slots + 8, 0);
    if (free_slot == slots + 8) continue;  // eight notes already sound on this channel
    send_midi_via(session, via, midi_status(MidiStatus::NoteOn, ch), midi_note_of_column(col),
                  session.midi.velocity[ch]);
    *free_slot = col;
  }
}

int click_note_of_frame(const Session& session, int f) {
  if (f < 0 || f >= session.recording.frame_count || f >= FrameCapacity) return 0;
  const common::DrawingMetre& metre = session.drawing_metre;
  const auto is_rhythm_line = [&](int frame) {
    const std::uint8_t colour = colour_of_code(session.drawing[frame][common::LineColumn]);
    return metre.kept() ? colour == metre.rhythm_colour : colour != 0;
  };
  if (!is_rhythm_line(f)) return 0;
  if (!metre.kept()) return ClickBeatNote;
  // Lines before this one, counted only at a line (a few times a second while playing).
  int before = 0;
  // Counted from frame 0 each time, so the result stays right after a jump. With numerator 4 and
  // no line_per_bar, lines with 0, 4 or 8 before them are downbeats.
  for (int frame = 0; frame < f; ++frame) before += is_rhythm_line(frame) ? 1 : 0;
  const int per_bar = metre.line_per_bar ? 1 : metre.numerator;
  return before % per_bar == 0 ? ClickDownbeatNote : ClickBeatNote;
}

void play_click(Session& session, int f, platform::MidiOut* via) {
  if (!session.midi.opened) return;
  // The note-off goes first: with lines ClickFrames apart, the reverse order could cut the click
  // that has just started.
  if (const int ended = click_note_of_frame(session, f - ClickFrames); ended != 0)
    send_midi_via(session, via, midi_status(MidiStatus::NoteOff, ClickChannel), ended, 0);
  if (const int note = click_note_of_frame(session, f); note != 0)
    send_midi_via(session, via, midi_status(MidiStatus::NoteOn, ClickChannel), note,
                  note == ClickDownbeatNote ? 120 : 90);
}

}  // namespace sonarod::viewer
