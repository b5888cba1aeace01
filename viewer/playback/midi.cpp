#include "viewer/playback/midi.h"

#include <algorithm>

#include "platform/midi_out.h"
#include "viewer/analysis/model.h"

namespace sonarod::viewer {

platform::MidiOut* MidiOut = nullptr;

int clamp_midi_value(int value) { return std::clamp(value, 0, 127); }
int clamp_midi_delay(int frames) { return std::clamp(frames, 0, 30); }

void send_midi(int status, int data1, int data2) {
  if (!MidiOpened || MidiOut == nullptr) return;
  MidiOut->short_message(platform::pack_short_message(status, clamp_midi_value(data1), clamp_midi_value(data2)));
}

bool open_midi(platform::MidiOut* device) {
  MidiOut = device;
  MidiOpened = false;
  if (device == nullptr) return false;
  MidiOpened = true;  // so that send_midi reaches the device
  for (int ch = 0; ch <= 8; ++ch) {
    ChannelVolume[ch] = 127;
    ChannelProgram[ch] = 0;
    send_midi(0xB0 + ch, 7, 127);
    send_midi(0xB0 + ch, 39, 127);
  }
  MidiDelay = 0;
  return true;
}

void close_midi() {
  MidiOpened = false;
  MidiOut = nullptr;
}

void midi_off() {
  if (!MidiOpened) return;
  for (int ch = 0; ch <= 8; ++ch) {
    for (int& slot : SoundingNotes[ch]) {
      if (slot != 0) {
        send_midi(0x80 + ch, midi_note_of_column(slot), 0);
        slot = 0;
      }
    }
  }
}

void set_midi_program() {
  if (!MidiOpened) return;
  for (int ch = 0; ch <= 8; ++ch) send_midi(0xC0 + ch, ChannelProgram[ch]);
}

int channel_of_mark(std::uint8_t code) {
  const int colour = colour_of_code(code);
  if (colour == 0 || colour > 16) return 0;
  return colour > 8 ? colour - 8 : colour;
}

void play_drawn_notes(int f) {
  if (!MidiOpened) return;  // a slot holds a note only while its note-on has gone out
  const bool inside = f >= 0 && f < FrameCapacity;
  const auto mark = [&](int col) -> std::uint8_t {
    return inside && col >= FirstNoteColumn && col <= LastNoteColumn ? DrawLayer[f][col] : 0;
  };

  for (int ch = 1; ch <= 8; ++ch) {
    for (int& slot : SoundingNotes[ch]) {
      if (slot != 0 && channel_of_mark(mark(slot)) != ch) {
        send_midi(0x80 + ch, midi_note_of_column(slot), 0);
        slot = 0;
      }
    }
  }
  if (!inside) return;

  for (int col = FirstNoteColumn; col <= LastNoteColumn; ++col) {
    const std::uint8_t raw = DrawLayer[f][col];
    const int ch = channel_of_mark(raw);
    if (ch == 0) continue;
    bool is_new = false;
    for (int k = 1; k <= 3 && !is_new; ++k) {
      is_new = f - k < 0 || DrawLayer[f - k][col] != raw;
    }
    if (!is_new) continue;
    int* slots = SoundingNotes[ch];
    if (std::find(slots, slots + 8, col) != slots + 8) continue;
    int* free_slot = std::find(slots, slots + 8, 0);
    if (free_slot == slots + 8) continue;  // eight notes already sound on this channel
    send_midi(0x90 + ch, midi_note_of_column(col), ChannelVolume[ch]);
    *free_slot = col;
  }
}

}  // namespace sonarod::viewer
